// A scripted session for the desktop host: the steps of a plain text file,
// one a line, read before anything runs. Lines that start (after blanks)
// with "#", and blank lines, are skipped; in other lines a word that starts
// with "#" begins a comment, except in the text of `type`, which is the rest
// of the line as it stands. Times are seconds since the previous step.
//
//   wait S                      nothing happens for S seconds
//   tap X Y                     a press and release at a design-space point
//   drag X1 Y1 X2 Y2 S          a press, moves over S seconds, a release
//   tap-picture NAME [N]        taps the N-th front-most visible touchable
//                               node showing the picture or frame NAME
//   wait-scene NAME [S]         until the running scene is NAME (10 s limit)
//   key back|return|backspace   the back key; the return key; backspace
//   type TEXT                   text into the focused box
//   snapshot [FILE]             a PNG of the frame now
//   expect-setting KEY VALUE    the stored setting must read VALUE
//   catch-event shark|maiden    opens the box that catching that fish opens
//                               at the running table (a gallery aid)
//   repeat N [until-received T] the steps up to the matching `end`, N times;
//   ...                         with until-received, only until a message of
//   end                         type T arrived (checked after each round),
//                               failing when none did in N rounds
// A word in double quotes may hold blanks: tap-picture "sand-off (1).png".
#pragma once

#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace app {

enum class StepKind {
    Wait,
    Tap,
    Drag,
    TapPicture,
    WaitScene,
    KeyBack,
    KeyReturn,
    KeyBackspace,
    Type,
    Snapshot,
    ExpectSetting,
    CatchEvent,
    Repeat,
    End
};

struct ScriptStep {
    StepKind kind = StepKind::Wait;
    int line = 0;
    double seconds = 0.0;  // wait, drag, and wait-scene's limit
    engine::Point from;    // tap, drag
    engine::Point to;      // drag
    std::string name;      // picture, scene, setting key, text, snapshot file, catch event
    std::string value;     // expect-setting
    int index = 1;         // tap-picture: 1 for the front-most; repeat: the rounds
    long untilType = -1;   // repeat: the message type that ends it early (-1: none)
    std::size_t partner = 0;  // repeat: the index of its end; end: of its repeat
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct Script {
    std::vector<ScriptStep> steps;
    std::vector<ScriptError> errors;  // in line order; the script runs only without any
};

// The longest time any one step may name, and the biggest script read.
constexpr double kMaxStepSeconds = 3600.0;
constexpr std::size_t kMaxScriptBytes = 1 << 20;
constexpr double kDefaultSceneWait = 10.0;
constexpr int kMaxRounds = 1000;

Script parseScript(const std::string& text);
// The whole file; false when it cannot be read or is longer than maxBytes.
bool readFileUpTo(const std::string& path, std::size_t maxBytes, std::string& bytes);
// Reads the file and parses it; an unreadable or oversized file is one error on line 0.
Script loadScript(const std::string& path);

}  // namespace app
