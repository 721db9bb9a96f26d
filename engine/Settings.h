// The key-value settings store: everything the player chooses and the offline
// progress, kept in one file. Game code reads and writes typed values with a
// default of its own. At the end of every frame in which a value changed the
// director hands the shared store to its writer thread (saveSoon), which
// gathers the changes of a quarter of a second into one write, so the frame
// never waits on the disk; the host flushes at background and exit and waits
// for that write. Values are kept as text, so a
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

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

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

    // How long the writer thread gathers changes before it writes them.
    static constexpr std::chrono::milliseconds kWriteDelay{250};

    // A store without a file: values live in memory until setPath().
    Settings() = default;
    // A store kept in the file at path, loaded at once.
    explicit Settings(const std::string& path, mode_t fileMode = 0644);
    // Stops the writer thread, which writes what it was asked to first.
    ~Settings();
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

    // Asks the writer thread to save the changes and returns at once; the
    // thread starts with the first request. The change is on disk within
    // kWriteDelay and the time of one write.
    void saveSoon();
    // Writes the changes now on the calling thread, after any write in
    // progress, and returns once they are on disk: true when nothing is
    // left unsaved.
    bool flush();
    // Waits until every change made before the call is saved; false when
    // that did not happen within `timeout`.
    bool waitUntilSaved(std::chrono::milliseconds timeout) const;
    // Ends the writer thread after it has written what it was asked to; the
    // next saveSoon starts a new one.
    void stopWriter();

    // The file bytes for a set of entries, and back (false when damaged).
    static std::string serialize(const std::map<std::string, std::string>& entries);
    static bool parse(const std::string& bytes, std::map<std::string, std::string>& entries);

private:
    bool store(const std::string& key, std::string value);
    bool lookup(const std::string& key, std::string& value) const;
    void writeInBackground(std::uint64_t run);

    mutable std::mutex mutex_;  // guards the fields below down to saved_
    std::string path_;
    mode_t fileMode_ = 0644;
    std::map<std::string, std::string> values_;
    std::size_t storedBytes_ = 0;  // keys and values of values_
    std::uint64_t generation_ = 0;
    std::uint64_t savedGeneration_ = 0;
    bool lastSaveFailed_ = false;
    mutable std::condition_variable saved_;  // with mutex_: savedGeneration_ moved on

    std::mutex saveMutex_;  // one writer of the file at a time

    std::mutex writerMutex_;  // guards the three fields below
    std::thread writer_;
    bool writeRequested_ = false;
    std::uint64_t writerRun_ = 0;  // a thread started in another run stops
    std::condition_variable wakeWriter_;
};

}  // namespace engine
