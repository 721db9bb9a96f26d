/*
 * Runs one private PostgreSQL server for the test process and hands out databases in it. shared()
 * builds the single instance through start(), which finds the programs, picks the user, takes the
 * template data folder, copies it and launches the server; a step that fails puts its reason in
 * `why` and ends the chain. freshDatabase() relies on folder_, which start() sets before the
 * launch. The destructor ends the server first and then removes that folder.
 */
#include "tests/server/PgCluster.h"

#include <fcntl.h>
#include <grp.h>
#include <glob.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <libpq-fe.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "server/store/pg/PgConnection.h"

namespace servertest {
namespace {

// Only the file name of the socket: the server listens on no TCP port.
constexpr const char* kSocketPort = "5432";
// The timeout message in start() spells out 60 s, so the two change together.
constexpr auto kStartLimit = std::chrono::seconds(60);  // a loaded two-core CI machine
// How long stop() waits after SIGINT before it turns to SIGKILL.
constexpr auto kStopLimit = std::chrono::seconds(15);

bool executable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

// The newest installed version's programs (/usr/lib/postgresql/N/bin), or
// those FISHTABLE_PG_BIN names.
std::string findBinDir() {
    // A folder given here is final: when it lacks either program the result is empty, and the
    // installed versions are not tried.
    if (const char* given = std::getenv("FISHTABLE_PG_BIN")) {
        const std::string dir = given;
        return executable(dir + "/initdb") && executable(dir + "/postgres") ? dir : std::string();
    }
    glob_t found{};
    std::string best;
    if (::glob("/usr/lib/postgresql/*/bin", 0, nullptr, &found) == 0) {
        int bestVersion = -1;
        for (size_t i = 0; i < found.gl_pathc; ++i) {
            const std::string dir = found.gl_pathv[i];
            // atoi stops at the slash, so /usr/lib/postgresql/16/bin gives 16. Comparing numbers
            // puts 16 above 9, which the text order of glob would not.
            const int version = std::atoi(dir.c_str() + std::string("/usr/lib/postgresql/").size());
            if (version > bestVersion && executable(dir + "/initdb") && executable(dir + "/postgres")) {
                bestVersion = version;
                best = dir;
            }
        }
    }
    ::globfree(&found);
    return best;
}

// Who runs the server: the package's postgres user when we are root, else ourselves.
struct RunAs {
    // Stays false only for root on a machine without a postgres user; start() then gives up.
    bool ok = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

RunAs serverUser() {
    RunAs as;
    if (::geteuid() != 0) {
        as = {true, ::geteuid(), ::getegid()};
        return as;
    }
    if (const passwd* pw = ::getpwnam("postgres")) as = {true, pw->pw_uid, pw->pw_gid};
    return as;
}

// When root made the folder, the server's user could not write in it without this change of owner.
bool ownFolder(const std::string& path, const RunAs& as) {
    return ::chown(path.c_str(), as.uid, as.gid) == 0 && ::chmod(path.c_str(), 0700) == 0;
}

// Starts `argv` as the server's user, its output appended to `log`; the
// child dies with the thread that started it.
pid_t spawn(const std::vector<std::string>& argv, const RunAs& as, const std::string& log) {
    // execv needs a null-terminated array. The pointers lead into argv's own strings, which
    // outlive the call, and the array is built before the fork so that the child allocates
    // nothing.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    // The parent leaves here, also with -1 when the fork failed, so callers test for an id above
    // 0.
    if (pid != 0) return pid;
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
    }
    // The user changes last: after setuid the process would no longer have the right to change its
    // groups.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(as.gid) != 0 || ::setuid(as.uid) != 0)) ::_exit(126);
    // Set after the change of user, which clears it.
    ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
    ::execv(args[0], args.data());
    ::_exit(127);
}

// A child ended by a signal gives -1, so it cannot be taken for exit code 0.
int waitExit(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// At most the last 1500 bytes, where the cause of a failure tends to be: a log of 2000 bytes is
// returned from byte 500 on. A log that cannot be opened gives an empty text.
std::string tailOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    return text.size() > 1500 ? text.substr(text.size() - 1500) : text;
}

bool run(const std::vector<std::string>& argv, const RunAs& as, const std::string& log) {
    const pid_t pid = spawn(argv, as, log);
    return pid > 0 && waitExit(pid) == 0;
}

// The initialised data folder every cluster of this machine starts from:
// made once, under a lock, and put in place by a rename so that no process
// ever copies a half-made one.
std::string templateFolder(const std::string& binDir, const RunAs& as, std::string& why) {
    // User id and version are part of the name, so different users and versions do not share a
    // template: user 1000 with /usr/lib/postgresql/16/bin gets /tmp/fishtable-pgtemplate-1000-16.
    const std::string base = "/tmp/fishtable-pgtemplate-" + std::to_string(::geteuid()) + "-" +
                             std::filesystem::path(binDir).parent_path().filename().string();
    const std::string data = base + "/data";
    // The lock file lies beside the template folder, not in it, because that folder is removed and
    // renamed while the lock is held.
    const int lock = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        why = "cannot lock " + base + ".lock";
        if (lock >= 0) ::close(lock);
        return "";
    }
    std::error_code ec;
    if (!std::filesystem::exists(data + "/PG_VERSION", ec)) {
        // Leftovers would stop the steps below: rename cannot replace a folder that has contents,
        // and mkdir fails on one that exists.
        std::filesystem::remove_all(base, ec);
        const std::string making = base + ".making";
        std::filesystem::remove_all(making, ec);
        const std::string log = base + ".initdb.log";
        const bool made = ::mkdir(making.c_str(), 0700) == 0 && ownFolder(making, as) &&
                          run({binDir + "/initdb", "-D", making + "/data", "-U", "postgres", "-A", "trust",
                               "--no-sync", "-E", "UTF8", "--locale=C"},
                              as, log) &&
                          ::rename(making.c_str(), base.c_str()) == 0;
        if (!made) why = "initdb failed: " + tailOf(log);
    }
    ::close(lock);
    // An empty `why` stands for success here, so the caller must pass it in empty.
    return why.empty() ? data : "";
}

// The folders of test processes that were killed (they could not remove
// their own); each folder's name carries its process's id.
void removeFoldersOfDeadProcesses() {
    glob_t found{};
    if (::glob("/tmp/fishtable-pg-*-*", 0, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i) {
            // atol stops at the next dash: /tmp/fishtable-pg-4242-ab12CD belongs to process 4242.
            const pid_t owner = static_cast<pid_t>(std::atol(found.gl_pathv[i] + std::strlen("/tmp/fishtable-pg-")));
            std::error_code ec;
            // Signal 0 only asks whether the process exists. EPERM would mean that it lives under
            // another user, so only ESRCH allows the removal; ids of 0 and below would address
            // process groups.
            if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH) std::filesystem::remove_all(found.gl_pathv[i], ec);
        }
    }
    ::globfree(&found);
}

}  // namespace

bool PgCluster::mustRun() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// A failed start is remembered as well: later calls do not try again but return null with the same
// reason.
PgCluster* PgCluster::shared(std::string& why) {
    // Made on the test's main thread, whose end is the process's end: the
    // server's parent-death signal follows that thread.
    static std::string failure;
    static const std::unique_ptr<PgCluster> cluster = [] {
        std::unique_ptr<PgCluster> made(new PgCluster());
        if (!made->start(failure)) made.reset();
        return made;
    }();
    why = failure;
    return cluster.get();
}

// On false the half-started object is dropped by shared(), and its destructor clears up through
// stop().
bool PgCluster::start(std::string& why) {
    binDir_ = findBinDir();
    if (binDir_.empty()) {
        why = "no PostgreSQL server programs (initdb, postgres) under /usr/lib/postgresql/*/bin or FISHTABLE_PG_BIN "
              "(scripts/setup installs postgresql)";
        return false;
    }
    const RunAs as = serverUser();
    if (!as.ok) {
        why = "running as root, but there is no postgres user to run the server as";
        return false;
    }
    const std::string source = templateFolder(binDir_, as, why);
    if (source.empty()) return false;
    removeFoldersOfDeadProcesses();
    // mkdtemp replaces the six X in place; the process id before them is what
    // removeFoldersOfDeadProcesses() reads.
    std::string folder = "/tmp/fishtable-pg-" + std::to_string(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(folder.data()) || !ownFolder(folder, as)) {
        why = "cannot make a folder for the cluster";
        return false;
    }
    // From here on stop() removes the folder, also when a later step fails.
    folder_ = folder;
    const std::string log = folder_ + "/server.log";
    if (!run({"/bin/cp", "-a", source, folder_ + "/data"}, as, log)) {
        why = "cannot copy the template cluster: " + tailOf(log);
        return false;
    }
    // Not waited for, unlike run(): the server keeps running. Clusters of several processes can
    // share the port number because each has its socket in its own folder.
    postmaster_ = spawn({binDir_ + "/postgres", "-D", folder_ + "/data", "-k", folder_, "-p", kSocketPort, "-c",
                         "listen_addresses=", "-c", "fsync=off", "-c", "full_page_writes=off", "-c",
                         "shared_buffers=16MB", "-c", "max_connections=60"},
                        as, log);
    const std::string ping = "host=" + folder_ + " port=" + kSocketPort + " user=postgres dbname=postgres";
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (PQping(ping.c_str()) != PQPING_OK) {
        int status = 0;
        // A match means the server has ended and been reaped; -1 then keeps stop() from signalling
        // an id the kernel may have given to another process.
        if (postmaster_ <= 0 || ::waitpid(postmaster_, &status, WNOHANG) == postmaster_) {
            postmaster_ = -1;
            why = "the server stopped as it started: " + tailOf(log);
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            why = "the server did not accept connections within 60 s: " + tailOf(log);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

PgCluster::~PgCluster() { stop(); }

void PgCluster::stop() {
    if (postmaster_ > 0) {
        // A fast shutdown: sessions end, nothing is written that a test could want.
        ::kill(postmaster_, SIGINT);
        const auto deadline = std::chrono::steady_clock::now() + kStopLimit;
        int status = 0;
        while (::waitpid(postmaster_, &status, WNOHANG) != postmaster_) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(postmaster_, SIGKILL);
                ::waitpid(postmaster_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        postmaster_ = -1;
    }
    std::error_code ec;
    // Only after the server is gone, which would otherwise still write here. The error_code form
    // does not throw, as the destructor needs.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

std::string PgCluster::freshDatabase(std::string& error) {
    std::unique_ptr<server::pg::Connection> admin = server::pg::Connection::open(
        "postgresql://postgres@/postgres?host=" + folder_ + "&port=" + kSocketPort, error);
    if (!admin) return "";
    // Counts up before the creation, so the names run test1, test2 and a failed one is not used
    // again.
    const std::string name = "test" + std::to_string(++databases_);
    if (!admin->exec("CREATE DATABASE " + name).ok()) {
        error = "cannot create a database: " + admin->lastError();
        return "";
    }
    return "postgresql://postgres@/" + name + "?host=" + folder_ + "&port=" + kSocketPort;
}

}  // namespace servertest
