// The outcome codes the request workers and the table connections post into
// an outcome slot besides each worker kind's own success and no-reply codes
// (WorkerKind) and the server's error numbers. Every code is a key of
// string.xml, so that a screen that shows a code it does not handle shows a
// sentence; a test holds that each one here and each kind's own has a text.
#pragma once

namespace shell::outcome {

inline constexpr const char* kNoConnection = "no_connection";
inline constexpr const char* kTimeout = "timeout";
// The login found a seat still held: the game goes back to that table.
inline constexpr const char* kReconnect = "RECONECT";
// The login's own refusal that goes on like a success.
inline constexpr const char* kLoginGoesOn = "102263";
inline constexpr const char* kLuckyFall = "checklucky_fall";
inline constexpr const char* kNoSuchAccount = "username_notexist";
inline constexpr const char* kTableConnectFailed = "fail_connect";
inline constexpr const char* kTableListLost = "kill_by_sever";
inline constexpr const char* kReconnectLost = "fail_reconnect";
inline constexpr const char* kJoinLost = "msg_null";

inline constexpr const char* kAll[] = {kNoConnection,  kTimeout,       kReconnect,          kLoginGoesOn,
                                       kLuckyFall,     kNoSuchAccount, kTableConnectFailed, kTableListLost,
                                       kReconnectLost, kJoinLost};

}  // namespace shell::outcome
