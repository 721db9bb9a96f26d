// A throwaway PostgreSQL server for the store tests: one per test process,
// started on first use and stopped when the process ends (or, should the
// process die, by the kernel's parent-death signal). Its data folder is a
// copy of a template that the first process on the machine initialises
// (initdb) under a lock, so that each process pays a copy and a start only.
// PostgreSQL refuses to run as root: run by root, the folders belong to the
// package's `postgres` user and the server runs as that user. It listens on
// a Unix socket in its own folder only, with fsync off: nothing it holds
// outlives the test.
#pragma once

#include <sys/types.h>

#include <string>

namespace servertest {

class PgCluster {
public:
    // The process's cluster; null, with `why` saying what is missing, when
    // none can start (no PostgreSQL binaries, no postgres user, a failed start).
    static PgCluster* shared(std::string& why);
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // A new, empty database: its libpq URI; empty, with `error` set, when it cannot be made.
    std::string freshDatabase(std::string& error);
    const std::string& socketDir() const { return folder_; }

    // True when the environment asks for the PostgreSQL cases to fail, not skip, without a cluster (CI=true).
    static bool mustRun();

private:
    PgCluster() = default;
    bool start(std::string& why);
    void stop();

    std::string binDir_;
    std::string folder_;  // the data folder's parent, and the socket's folder
    pid_t postmaster_ = -1;
    int databases_ = 0;
};

}  // namespace servertest

// In a test body or SetUp: `url` becomes a fresh database's URI, or the
// test fails (in CI) or is skipped (elsewhere) saying why there is none.
#define REQUIRE_POSTGRES_DATABASE(url)                                                   \
    do {                                                                                 \
        std::string pgWhy_;                                                              \
        servertest::PgCluster* pgCluster_ = servertest::PgCluster::shared(pgWhy_);       \
        if (pgCluster_) (url) = pgCluster_->freshDatabase(pgWhy_);                       \
        if ((url).empty()) {                                                             \
            if (servertest::PgCluster::mustRun()) FAIL() << "PostgreSQL: " << pgWhy_;    \
            GTEST_SKIP() << "PostgreSQL: " << pgWhy_;                                    \
        }                                                                                \
    } while (0)
