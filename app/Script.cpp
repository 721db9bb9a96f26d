/*
 * Turns the text of a session script into typed steps and a list of errors, without running
 * anything. parseScript gives each line to its own LineParser, which splits it into words, checks
 * them and adds either one step or one error, so a single pass reports mistakes from the whole
 * text. parseScript then ties each repeat to its end by their indexes in the step list, which is
 * how the player finds its way back. loadScript does the same from a file of limited size and
 * reports a failed read as an error in the result.
 */
#include "app/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <sstream>

#include "app/CatchEvents.h"

namespace app {
namespace {

// Blank-separated words; a word in double quotes may hold blanks (many
// picture names do: "button-back-cr (1).png"). False when a quote is left open.
bool wordsOf(const std::string& line, std::vector<std::string>& words) {
    std::size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t", at);
        // A # opens a comment only where a word would start, so a#b stays one word. An empty line
        // also ends here, successfully and without words.
        if (at == std::string::npos || line[at] == '#') return true;
        if (line[at] == '"') {
            // A quote counts only at the start of a word: a"b c" splits into a"b and c", with the
            // quotes kept. Two quotes with nothing between them give an empty word. Words found
            // before an open quote stay in the list.
            const std::size_t close = line.find('"', at + 1);
            if (close == std::string::npos) return false;
            words.push_back(line.substr(at + 1, close - at - 1));
            at = close + 1;
            continue;
        }
        // The last word may have no blank after it, so npos is cut down to the line's length; the
        // next search then finds nothing and ends the loop.
        const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
}

// The whole word must be a finite number: 12abc leaves end on the a, and an empty word leaves it
// at the start. errno is cleared first because strtod sets it on a range error, as for 1e999, but
// does not reset it. isfinite refuses inf and nan, which strtod accepts. out is written even when
// the answer is false.
bool number(const std::string& word, double& out) {
    errno = 0;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == '\0' && errno == 0 && std::isfinite(out);
}

bool seconds(const std::string& word, double& out) {
    return number(word, out) && out >= 0.0 && out <= kMaxStepSeconds;
}

// The text after the command word, with the one separating blank run removed.
std::string restOf(const std::string& line, const std::string& command) {
    // The first occurrence is the command word itself. The rest comes from the raw line and not
    // from the split words, so quotes, # and trailing blanks in it are kept.
    const std::size_t at = line.find(command) + command.size();
    const std::size_t start = line.find_first_not_of(" \t", at);
    return start == std::string::npos ? std::string() : line.substr(start);
}

// Parses one line into out. The checks for a step are chained with &&, so the first that fails
// reports its error and the later ones do not run; done() comes last, so a half-filled step is not
// added. It keeps a reference to the line, which must live as long as the parser.
class LineParser {
public:
    LineParser(const std::string& line, int number, Script& out) : line_(line), out_(out) {
        step_.line = number;
        closed_ = wordsOf(line, words_);
    }

    void parse() {
        if (words_.empty() && closed_) return;
        // The text of type is taken raw, so an odd quote in it is allowed; in other lines it is an
        // error. After this check words_ holds at least the command, which words_[0] and arity()
        // rely on.
        if (!closed_ && (words_.empty() || words_[0] != "type")) return fail("a quote is not closed");
        const std::string& command = words_[0];
        if (command == "wait") {
            step_.kind = StepKind::Wait;
            if (arity(1, 1) && timeAt(1, step_.seconds)) done();
        } else if (command == "tap") {
            step_.kind = StepKind::Tap;
            if (arity(2, 2) && pointAt(1, step_.from)) done();
        } else if (command == "drag") {
            step_.kind = StepKind::Drag;
            if (arity(5, 5) && pointAt(1, step_.from) && pointAt(3, step_.to) && timeAt(5, step_.seconds)) done();
        } else if (command == "tap-picture") {
            step_.kind = StepKind::TapPicture;
            if (arity(1, 2) && nameAt(1) && indexAt(2)) done();
        } else if (command == "wait-scene") {
            step_.kind = StepKind::WaitScene;
            step_.seconds = kDefaultSceneWait;
            if (arity(1, 2) && nameAt(1) && (words_.size() < 3 || timeAt(2, step_.seconds))) done();
        } else if (command == "key") {
            parseKey();
        } else if (command == "type") {
            step_.kind = StepKind::Type;
            step_.name = restOf(line_, command);
            if (step_.name.empty()) return fail("type needs a text");
            done();
        } else if (command == "snapshot") {
            step_.kind = StepKind::Snapshot;
            if (arity(0, 1) && (words_.size() < 2 || fileAt(1))) done();
        } else if (command == "expect-setting") {
            step_.kind = StepKind::ExpectSetting;
            if (arity(2, 2) && nameAt(1)) {
                step_.value = words_[2];
                done();
            }
        } else if (command == "catch-event") {
            step_.kind = StepKind::CatchEvent;
            if (!arity(1, 1) || !nameAt(1)) return;
            if (!isCatchEvent(step_.name)) return fail("no catch opens \"" + step_.name + "\" (shark or maiden)");
            done();
        } else if (command == "repeat") {
            parseRepeat();
        } else if (command == "end") {
            step_.kind = StepKind::End;
            if (arity(0, 0)) done();
        } else {
            fail("unknown step \"" + command + "\"");
        }
    }

private:
    void parseKey() {
        static const struct {
            const char* name;
            StepKind kind;
        } kKeys[] = {{"back", StepKind::KeyBack}, {"return", StepKind::KeyReturn}, {"backspace", StepKind::KeyBackspace}};
        if (!arity(1, 1)) return;
        for (const auto& key : kKeys) {
            if (words_[1] != key.name) continue;
            step_.kind = key.kind;
            return done();
        }
        fail("unknown key \"" + words_[1] + "\" (back, return or backspace)");
    }

    void parseRepeat() {
        step_.kind = StepKind::Repeat;
        if (words_.size() != 2 && words_.size() != 4) {
            return fail("repeat takes a number of rounds, and may add until-received and a message type");
        }
        double n = 0.0;
        // The range is checked on the double, before the cast to int: 0, 2.5 and 1001 are refused,
        // 3.0 gives 3 rounds.
        if (!number(words_[1], n) || n < 1.0 || n > kMaxRounds || n != std::floor(n)) {
            return fail("\"" + words_[1] + "\" is no number of rounds (1 to " + std::to_string(kMaxRounds) + ")");
        }
        step_.index = static_cast<int>(n);
        if (words_.size() == 4) {
            double type = 0.0;
            if (words_[2] != "until-received") return fail("unknown condition \"" + words_[2] + "\" (until-received)");
            if (!number(words_[3], type) || type < 0.0 || type > 65535.0 || type != std::floor(type)) {
                return fail("\"" + words_[3] + "\" is no message type");
            }
            step_.untilType = static_cast<long>(type);
        }
        done();
    }

    // Counts the values after the command and must pass before words_ is indexed by the other
    // checks. For "wait 1 2" the error reads "wait takes 1 value, not 2"; for a bare tap-picture
    // it reads "takes 1 to 2 values, not 0".
    bool arity(std::size_t least, std::size_t most) {
        const std::size_t given = words_.size() - 1;
        if (given >= least && given <= most) return true;
        const std::string wanted =
            least == most ? std::to_string(least) : std::to_string(least) + " to " + std::to_string(most);
        fail(words_[0] + " takes " + wanted + (least == 1 && most == 1 ? " value" : " values") + ", not " + std::to_string(given));
        return false;
    }
    bool timeAt(std::size_t i, double& out) {
        if (seconds(words_[i], out)) return true;
        // The range in this message is written out by hand and has to follow kMaxStepSeconds.
        fail("\"" + words_[i] + "\" is no time in seconds (0 to 3600)");
        return false;
    }
    bool pointAt(std::size_t i, engine::Point& out) {
        double x = 0.0;
        double y = 0.0;
        if (!number(words_[i], x) || !number(words_[i + 1], y)) {
            fail("\"" + words_[i] + " " + words_[i + 1] + "\" is no point");
            return false;
        }
        out = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    }
    // Cannot fail; it returns true only so that it can stand in the && chains.
    bool nameAt(std::size_t i) {
        step_.name = words_[i];
        return true;
    }
    bool indexAt(std::size_t i) {
        // A missing position is fine and leaves the step's default of 1, the front-most.
        if (words_.size() <= i) return true;
        double n = 0.0;
        if (number(words_[i], n) && n >= 1.0 && n <= 1000.0 && n == std::floor(n)) {
            step_.index = static_cast<int>(n);
            return true;
        }
        fail("\"" + words_[i] + "\" is no position (1 for the front-most)");
        return false;
    }
    bool fileAt(std::size_t i) {
        // A snapshot stays inside the snapshot folder.
        const std::string& file = words_[i];
        // "." and ".." hold no slash but name folders, so they are refused separately.
        if (file.find('/') == std::string::npos && file != "." && file != "..") {
            step_.name = file;
            return true;
        }
        fail("snapshot file \"" + file + "\" must be a plain file name");
        return false;
    }

    void done() { out_.steps.push_back(step_); }
    void fail(const std::string& message) { out_.errors.push_back({step_.line, message}); }

    const std::string& line_;
    std::vector<std::string> words_;
    bool closed_ = true;
    Script& out_;
    ScriptStep step_;
};

}  // namespace

Script parseScript(const std::string& text) {
    Script script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::vector<std::size_t> open;  // the repeats waiting for their end
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the carriage return of a CRLF line in place, and wordsOf does not treat
        // it as a blank, so "end" would not be recognised.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t before = script.steps.size();
        LineParser(line, number, script).parse();
        // Comments, blank lines and refused lines add no step; going on would take the previous
        // line's step for this one's and link it twice.
        if (script.steps.size() == before) continue;
        ScriptStep& step = script.steps.back();
        if (step.kind == StepKind::Repeat) {
            open.push_back(before);
        } else if (step.kind == StepKind::End && open.empty()) {
            script.errors.push_back({number, "end without a repeat"});
        } else if (step.kind == StepKind::End) {
            // The innermost open repeat is the last in the list, so nested pairs match from the
            // inside out. With repeats at steps 0 and 1, an end at step 3 pairs with 1 and an end
            // at step 4 with 0.
            step.partner = open.back();
            script.steps[open.back()].partner = before;
            open.pop_back();
        }
    }
    for (std::size_t at : open) script.errors.push_back({script.steps[at].line, "repeat without an end"});
    // Unclosed repeats are found only after the last line, so their errors are sorted back to
    // where the repeat stands; the stable sort keeps the order of errors on the same line.
    std::stable_sort(script.errors.begin(), script.errors.end(),
              [](const ScriptError& a, const ScriptError& b) { return a.line < b.line; });
    return script;
}

bool readFileUpTo(const std::string& path, std::size_t maxBytes, std::string& bytes) {
    bytes.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char chunk[4096];
    // The last, shorter read fails but still delivers bytes, hence the gcount test: 5000 bytes
    // arrive as 4096 and then 904, and the next read gives 0 and ends the loop. A file of exactly
    // maxBytes is accepted.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > maxBytes) return false;
    }
    return true;
}

Script loadScript(const std::string& path) {
    std::string text;
    if (readFileUpTo(path, kMaxScriptBytes, text)) return parseScript(text);
    Script failed;
    failed.errors.push_back({0, "cannot read " + path + " (or it is over " + std::to_string(kMaxScriptBytes) + " bytes)"});
    return failed;
}

}  // namespace app
