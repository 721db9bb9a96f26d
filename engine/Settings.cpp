/*
 * Holds settings as text in a sorted map, converts them to and from typed values, and keeps them
 * in one checksummed file. A setter or remove that changes something raises generation_, and the
 * store counts as unsaved while savedGeneration_ differs. saveIfChanged turns the map into bytes
 * under mutex_ and then writes to disk without it, one writer at a time through saveMutex_.
 * saveSoon wakes a background thread that calls saveIfChanged after a short delay. Where locks
 * nest, saveMutex_ is taken before mutex_; writerMutex_ is held together with neither.
 */
#include "engine/Settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

namespace engine {

namespace {

const char kHeader[] = "fishtable-settings 1\n";
const char kEndTag[] = "end ";

// Each byte is mixed in before the multiplication, as FNV-1a requires, and the product wraps
// modulo 2^64. Empty input returns the starting constant, so a store without entries still has a
// hash.
std::uint64_t fnv1a64(const char* data, std::size_t size) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string hex64(std::uint64_t value) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
}

// The short escapes, one row each way; other control bytes are written \xHH.
struct Escape {
    char raw;
    char code;
};
constexpr Escape kEscapes[] = {{'\\', '\\'}, {'=', '='}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}};

const Escape* escapeForRaw(char c) {
    for (const auto& e : kEscapes)
        if (e.raw == c) return &e;
    return nullptr;
}

const Escape* escapeForCode(char c) {
    for (const auto& e : kEscapes)
        if (e.code == c) return &e;
    return nullptr;
}

// Escaping keeps raw line feeds and bare equals signs out of keys and values, which lets parse
// split the file on those two characters. A tab becomes \t and byte 0x1b becomes \x1b.
void appendEscaped(std::string& out, const std::string& text) {
    static const char kDigits[] = "0123456789abcdef";
    for (const char c : text) {
        // Bytes of 0x80 and up must compare as large numbers, or a signed char would send UTF-8
        // text down the hex branch.
        const auto byte = static_cast<unsigned char>(c);
        if (const Escape* e = escapeForRaw(c)) {
            out += '\\';
            out += e->code;
        } else if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0xf];
        } else {
            out += c;
        }
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes text[begin, end) into out; false on a bad escape or a bare "=".
bool unescape(const std::string& text, std::size_t begin, std::size_t end, std::string& out) {
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (c == '=') return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= end) return false;
        if (const Escape* e = escapeForCode(text[i])) {
            out += e->raw;
            continue;
        }
        if (text[i] != 'x' || i + 2 >= end) return false;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// The position of the "=" that separates key and value, skipping escapes.
std::size_t findSeparator(const std::string& text, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
        if (text[i] == '\\') {
            // Skips the escaped character, so in a\=b=c the sign at index 2 is passed over and
            // index 4 is returned.
            ++i;
            continue;
        }
        if (text[i] == '=') return i;
    }
    return std::string::npos;
}

// Lengths are checked after decoding, in the same units as in store. An empty key fails, an empty
// value is allowed, and a repeated key fails because emplace does not insert it.
bool parseEntryLine(const std::string& bytes, std::size_t begin, std::size_t end,
                    std::map<std::string, std::string>& entries) {
    const std::size_t separator = findSeparator(bytes, begin, end);
    if (separator == std::string::npos || separator == begin) return false;
    std::string key;
    std::string value;
    if (!unescape(bytes, begin, separator, key) || !unescape(bytes, separator + 1, end, value)) return false;
    if (key.size() > Settings::kMaxKeyBytes || value.size() > Settings::kMaxValueBytes) return false;
    return entries.emplace(std::move(key), std::move(value)).second;
}

bool parseEndLine(const std::string& line, std::size_t& count, std::string& hash) {
    if (line.compare(0, sizeof kEndTag - 1, kEndTag) != 0) return false;
    const char* first = line.data() + sizeof kEndTag - 1;
    const char* last = line.data() + line.size();
    const auto result = std::from_chars(first, last, count);
    if (result.ec != std::errc() || result.ptr == last || *result.ptr != ' ') return false;
    hash.assign(result.ptr + 1, last);
    return hash.size() == 16;
}

std::string trimmed(const std::string& text) {
    const char* spaces = " \t\r\n";
    const std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

// Accepts only text that is a finite number from end to end: "1.5" passes, "1.5x" and "inf" fail.
// value may change even on failure, so use it only after true.
bool parseWholeDouble(const std::string& text, double& value) {
    const std::string t = trimmed(text);
    if (t.empty()) return false;
    const auto result = std::from_chars(t.data(), t.data() + t.size(), value);
    return result.ec == std::errc() && result.ptr == t.data() + t.size() && std::isfinite(value);
}

// Tries a whole number first and falls back to a double, so "3.7" gives 3 and "1e3" gives 1000.
bool textToInt(const std::string& text, int& value) {
    const std::string t = trimmed(text);
    long long whole = 0;
    const auto result = std::from_chars(t.data(), t.data() + t.size(), whole);
    if (!t.empty() && result.ec == std::errc() && result.ptr == t.data() + t.size()) {
        if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) return false;
        value = static_cast<int>(whole);
        return true;
    }
    double real = 0;
    if (!parseWholeDouble(t, real)) return false;
    // The cast drops the fraction, so values less than one beyond the limits still fit:
    // 2147483647.5 becomes 2147483647. The check must come first because an out-of-range
    // conversion is undefined.
    if (real <= static_cast<double>(std::numeric_limits<int>::min()) - 1.0 ||
        real >= static_cast<double>(std::numeric_limits<int>::max()) + 1.0)
        return false;
    value = static_cast<int>(real);
    return true;
}

enum class ReadResult { kOk, kAbsent, kFailed };

ReadResult readBounded(const std::string& path, std::size_t limit, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::kAbsent : ReadResult::kFailed;
    char buffer[16 * 1024];
    ReadResult result = ReadResult::kOk;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // The limit is tested before appending, so bytes cannot grow past it. The sign test comes
        // first because a negative count would turn into a huge size.
        if (got < 0 || bytes.size() + static_cast<std::size_t>(got) > limit) {
            result = ReadResult::kFailed;
            break;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return result;
}

// write may take fewer bytes than offered, so the loop continues from done. A result of zero
// counts as failure, which keeps the loop from spinning.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// A rename is sure to survive a power loss only once its folder is synced too. Failures are
// ignored because the new file is already in place by then.
void syncFolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// New file beside the old one, flushed to disk, then renamed over it: a crash
// at any point leaves either the complete old file or the complete new one.
bool writeAtomically(const std::string& path, const std::string& bytes, mode_t mode, int& error) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    // The same folder means the same file system, which rename needs to replace the target in one
    // step. A leftover from an interrupted save is removed first, since O_EXCL refuses an existing
    // file.
    const std::string temporary = path + ".tmp";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // The data must reach the disk before the rename, otherwise a crash could leave the final name
    // on a file with missing contents.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolderOf(path);
    return true;
}

}  // namespace

Settings::Settings(const std::string& path, mode_t fileMode) : fileMode_(fileMode) {
    setPath(path);
}

// The thread uses this object's members, so it must be joined before they are destroyed. With no
// request pending nothing is written here; call flush first to keep late changes.
Settings::~Settings() {
    stopWriter();
}

Settings& Settings::shared() {
    static Settings instance;
    return instance;
}

// Map order makes equal entries give equal bytes. The single entry a=1 yields the header, "a=1"
// and an end line with count 1; the hash covers the entry lines, not the header.
std::string Settings::serialize(const std::map<std::string, std::string>& entries) {
    std::string body;
    for (const auto& [key, value] : entries) {
        appendEscaped(body, key);
        body += '=';
        appendEscaped(body, value);
        body += '\n';
    }
    std::string bytes = kHeader;
    bytes += body;
    bytes += kEndTag + std::to_string(entries.size()) + " " + hex64(fnv1a64(body.data(), body.size())) + "\n";
    return bytes;
}

bool Settings::parse(const std::string& bytes, std::map<std::string, std::string>& entries) {
    entries.clear();
    const std::size_t headerSize = sizeof kHeader - 1;
    if (bytes.compare(0, headerSize, kHeader) != 0 || bytes.empty() || bytes.back() != '\n') return false;
    // The matching header guarantees more than two bytes, so the subtraction cannot wrap.
    // Searching from before the final line feed finds where the end line starts; with no entries
    // that is the header's own line feed, and the body is empty.
    const std::size_t endLineStart = bytes.rfind('\n', bytes.size() - 2);
    if (endLineStart == std::string::npos || endLineStart + 1 < headerSize) return false;
    const std::size_t bodyEnd = endLineStart + 1;
    std::size_t count = 0;
    std::string hash;
    if (!parseEndLine(bytes.substr(bodyEnd, bytes.size() - 1 - bodyEnd), count, hash)) return false;
    // The hash is checked before any entry is decoded. It is compared as text, so upper-case
    // digits do not match.
    if (hash != hex64(fnv1a64(bytes.data() + headerSize, bodyEnd - headerSize)) || count > kMaxEntries) return false;
    for (std::size_t begin = headerSize; begin < bodyEnd;) {
        const std::size_t end = bytes.find('\n', begin);
        if (!parseEntryLine(bytes, begin, end, entries)) {
            entries.clear();
            return false;
        }
        begin = end + 1;
    }
    if (entries.size() == count) return true;
    entries.clear();
    return false;
}

bool Settings::setPath(const std::string& path) {
    std::string bytes;
    std::map<std::string, std::string> loaded;
    const ReadResult read = readBounded(path, kMaxFileBytes, bytes);
    const bool damaged = read == ReadResult::kFailed || (read == ReadResult::kOk && !parse(bytes, loaded));
    if (damaged) {
        loaded.clear();
        std::printf("Settings: %s is damaged or unreadable, starting with an empty store\n", path.c_str());
    }
    std::size_t stored = 0;
    for (const auto& [key, value] : loaded) stored += key.size() + value.size();
    std::lock_guard<std::mutex> lock(mutex_);
    path_ = path;
    values_ = std::move(loaded);
    storedBytes_ = stored;
    // The loaded values count as saved, even after damage, so the file is left alone until
    // something changes. Unsaved changes of the previous contents are discarded.
    savedGeneration_ = generation_;
    lastSaveFailed_ = false;
    saved_.notify_all();
    return !damaged;
}

std::string Settings::path() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

void Settings::setFileMode(mode_t mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    fileMode_ = mode;
}

bool Settings::lookup(const std::string& key, std::string& value) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) return false;
    value = found->second;
    return true;
}

// "0" reads as false, "0.5" as true, and text such as "yes" as the default.
bool Settings::getBool(const std::string& key, bool defaultValue) const {
    std::string text;
    if (!lookup(key, text)) return defaultValue;
    const std::string t = trimmed(text);
    if (t == "true") return true;
    if (t == "false") return false;
    double number = 0;
    return parseWholeDouble(t, number) ? number != 0 : defaultValue;
}

int Settings::getInt(const std::string& key, int defaultValue) const {
    std::string text;
    int value = 0;
    return lookup(key, text) && textToInt(text, value) ? value : defaultValue;
}

float Settings::getFloat(const std::string& key, float defaultValue) const {
    std::string text;
    double value = 0;
    if (!lookup(key, text) || !parseWholeDouble(text, value)) return defaultValue;
    // A finite double can still exceed float: "1e39" returns the default instead of reaching an
    // out-of-range cast.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) return defaultValue;
    return static_cast<float>(value);
}

std::string Settings::getString(const std::string& key, const std::string& defaultValue) const {
    std::string text;
    return lookup(key, text) ? text : defaultValue;
}

// An unchanged value succeeds without raising generation_, so setting the same value every frame
// causes no write.
bool Settings::store(const std::string& key, std::string value) {
    if (key.empty() || key.size() > kMaxKeyBytes || value.size() > kMaxValueBytes) {
        std::printf("Settings: refused a value over the size limits (key of %zu bytes, value of %zu bytes)\n",
                    key.size(), value.size());
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = values_.find(key);
    if (found != values_.end() && found->second == value) return true;
    // An overwritten entry gives back its bytes first, so a full store still takes a value that is
    // no longer than the old one. With a 3-byte key, going from 10 value bytes to 4 replaces 13
    // with 7.
    const std::size_t replaced = found == values_.end() ? 0 : key.size() + found->second.size();
    const bool tooMany = found == values_.end() && values_.size() >= kMaxEntries;
    if (tooMany || storedBytes_ - replaced + key.size() + value.size() > kMaxStoredBytes) {
        std::printf("Settings: the store is full (%zu keys, %zu bytes)\n", values_.size(), storedBytes_);
        return false;
    }
    storedBytes_ = storedBytes_ - replaced + key.size() + value.size();
    values_[key] = std::move(value);
    ++generation_;
    return true;
}

bool Settings::setBool(const std::string& key, bool value) {
    return store(key, value ? "true" : "false");
}

bool Settings::setInt(const std::string& key, int value) {
    return store(key, std::to_string(value));
}

bool Settings::setFloat(const std::string& key, float value) {
    char buffer[64];
    // Gives the shortest text that identifies the float, such as "0.1" for 0.1f, whatever the
    // locale. An infinity or NaN is stored too, as text for which getFloat returns the default.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return store(key, std::string(buffer, result.ptr));
}

bool Settings::setString(const std::string& key, const std::string& value) {
    return store(key, value);
}

bool Settings::contains(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.count(key) != 0;
}

void Settings::remove(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) return;
    storedBytes_ -= key.size() + found->second.size();
    values_.erase(found);
    ++generation_;
}

std::size_t Settings::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.size();
}

bool Settings::hasUnsavedChanges() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return generation_ != savedGeneration_;
}

bool Settings::saveIfChanged() {
    std::lock_guard<std::mutex> saving(saveMutex_);
    std::string path;
    std::string bytes;
    std::uint64_t generation = 0;
    mode_t mode = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (generation_ == savedGeneration_ || path_.empty()) return false;
        path = path_;
        bytes = serialize(values_);
        generation = generation_;
        mode = fileMode_;
    }
    int error = 0;
    const bool written = writeAtomically(path, bytes, mode, error);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!written) {
        if (!lastSaveFailed_) std::printf("Settings: could not write %s: %s\n", path.c_str(), std::strerror(error));
        lastSaveFailed_ = true;
        return false;
    }
    lastSaveFailed_ = false;
    // Records the generation that was written, not the current one: if 7 was written while a
    // setter moved on to 8, the store stays unsaved. If setPath chose another file meanwhile, this
    // write says nothing about that one.
    if (path == path_) savedGeneration_ = generation;
    saved_.notify_all();
    return true;
}

void Settings::saveSoon() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (generation_ == savedGeneration_ || path_.empty()) return;
    }
    std::lock_guard<std::mutex> lock(writerMutex_);
    if (writeRequested_) return;
    writeRequested_ = true;
    // The thread gets the current run number by value while writerMutex_ is held. stopWriter later
    // raises writerRun_, which ends the threads started before it and no later one.
    if (!writer_.joinable()) writer_ = std::thread([this, run = writerRun_] { writeInBackground(run); });
    wakeWriter_.notify_one();
}

void Settings::writeInBackground(std::uint64_t run) {
    std::unique_lock<std::mutex> lock(writerMutex_);
    const auto stopped = [this, run] { return writerRun_ != run; };
    for (;;) {
        wakeWriter_.wait(lock, [&] { return writeRequested_ || stopped(); });
        // Waking without a request means a stop. A stop with a request pending goes on, writes
        // once and returns on the next pass.
        if (!writeRequested_) return;
        // One write for the changes of the next moments (money changes on
        // every catch); a stop writes at once.
        wakeWriter_.wait_for(lock, kWriteDelay, stopped);
        // Cleared before the write, so a change made during it can request another. The lock is
        // released because saveSoon needs it and must not wait for the disk.
        writeRequested_ = false;
        lock.unlock();
        saveIfChanged();
        lock.lock();
    }
}

bool Settings::flush() {
    // The result is not used, because false also means that there was nothing to write.
    saveIfChanged();
    return !hasUnsavedChanges();
}

bool Settings::waitUntilSaved(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // Fixes the target now, so later changes do not extend the wait. A store without a path
    // returns true at once.
    const std::uint64_t wanted = generation_;
    return saved_.wait_for(lock, timeout, [&] { return savedGeneration_ >= wanted || path_.empty(); });
}

// Moving the thread out lets saveSoon start a new one right away. The join happens without the
// lock, because the old thread needs writerMutex_ to finish.
void Settings::stopWriter() {
    std::thread writer;
    {
        std::lock_guard<std::mutex> lock(writerMutex_);
        ++writerRun_;
        writer = std::move(writer_);
    }
    wakeWriter_.notify_all();
    if (writer.joinable()) writer.join();
}

}  // namespace engine
