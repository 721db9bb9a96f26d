// The key-value settings store: everything the player chooses and the offline
// progress, kept in one file. Game code reads and writes typed values with a
// default of its own; the director saves the shared store at the end of
// every frame in which a value changed, the host at background and exit. Values are kept as text, so a
// value read as another kind than it was written converts the way its text
// reads ("12" reads as 12; text that is no number reads as the default).
//
// File format (one store per file; UTF-8 or any bytes inside keys and values):
//   line 1:  "fishtable-settings 1"
//   then one line per entry: escaped key, "=", escaped value
//   last:    "end <entry count> <FNV-1a 64-bit hash of the entry lines, 16 hex digits>"
// Escapes: "\\" backslash, "\=" equals sign, "\n" line feed, "\r" carriage
// return, "\t" tab, "\xHH" any other byte below 0x20 and 0x7F. A file that
// does not match this exactly (wrong header, bad escape, hash or count, an
// entry over the size limits) is damaged: it reads as an empty store, with a
// line on standard output. Files are written atomically (new file, fsync,
// rename, fsync of the folder), so a crash leaves the old or the new store.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace engine {

class Settings {
public:
    static constexpr std::size_t kMaxKeyBytes = 256;
    static constexpr std::size_t kMaxValueBytes = 64 * 1024;
    static constexpr std::size_t kMaxEntries = 4096;
    // All keys and values together, so that whatever the store accepts fits
    // in a file it can read back (an escape takes at most four bytes).
    static constexpr std::size_t kMaxStoredBytes = 2 * 1024 * 1024;
    static constexpr std::size_t kMaxFileBytes = 4 * kMaxStoredBytes + 2 * kMaxEntries + 256;

    // A store without a file: values live in memory until setPath().
    Settings() = default;
    // A store kept in the file at path, loaded at once.
    explicit Settings(const std::string& path, mode_t fileMode = 0644);
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The process-wide store; the host gives it its file with setPath().
    static Settings& shared();

    // Binds the store to a file and replaces the values with its contents.
    // Returns false when the file existed but was damaged or unreadable.
    bool setPath(const std::string& path);
    std::string path() const;
    // Permission bits of files this store creates (0600 for secrets).
    void setFileMode(mode_t mode);

    bool getBool(const std::string& key, bool defaultValue) const;
    int getInt(const std::string& key, int defaultValue) const;
    float getFloat(const std::string& key, float defaultValue) const;
    std::string getString(const std::string& key, const std::string& defaultValue) const;

    // Each returns false (and keeps the old value) when the key or value is
    // over the size limits or the store is full.
    bool setBool(const std::string& key, bool value);
    bool setInt(const std::string& key, int value);
    bool setFloat(const std::string& key, float value);
    bool setString(const std::string& key, const std::string& value);

    bool contains(const std::string& key) const;
    void remove(const std::string& key);
    std::size_t size() const;

    // Writes the file when a value changed since the last save. Returns true
    // when a file was written. A failed write keeps the changes for the next
    // call and prints one line per run of failures.
    bool saveIfChanged();
    bool hasUnsavedChanges() const;

    // The file bytes for a set of entries, and back (false when damaged).
    static std::string serialize(const std::map<std::string, std::string>& entries);
    static bool parse(const std::string& bytes, std::map<std::string, std::string>& entries);

private:
    bool store(const std::string& key, std::string value);
    bool lookup(const std::string& key, std::string& value) const;

    mutable std::mutex mutex_;  // guards every field below except saveMutex_
    std::string path_;
    mode_t fileMode_ = 0644;
    std::map<std::string, std::string> values_;
    std::size_t storedBytes_ = 0;  // keys and values of values_
    std::uint64_t generation_ = 0;
    std::uint64_t savedGeneration_ = 0;
    bool lastSaveFailed_ = false;

    std::mutex saveMutex_;  // one writer of the file at a time
};

}  // namespace engine
