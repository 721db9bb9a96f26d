// Tells the online table when its link has gone quiet under it: the table
// sent a shot of its own and has heard nothing at all from the table server
// for a while, neither that shot's relay nor anything else. A link that
// drops everything shows no fault for the 35 s until the connection is
// given up, while the player's shots vanish; this is what the table shows
// meanwhile ("connection unstable"), until messages flow again. Time is
// the table's own steps, so a test drives it frame by frame.
#pragma once

namespace table {

class RelayWatch {
public:
    static constexpr float kSilenceSeconds = 5.f;

    // An own shot went out (the first of several starts the wait).
    void shotSent();
    // The server relayed an own shot: the relays are in order, so every
    // earlier shot has been answered or refused.
    void ownShotRelayed();
    // Any message from the table server. After an unstable spell the
    // shots of the silence are given up: their relays will never come.
    void heard();
    void step(float dt);

    bool unstable() const;

private:
    float silence_ = 0.f;   // since the last message heard
    float waiting_ = -1.f;  // since the oldest unanswered own shot; below 0 none
};

}  // namespace table
