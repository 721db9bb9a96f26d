/*
 * Runs SQL over one libpq connection and turns each answer into a Result that owns it. Statements
 * with parameters are prepared once per session under a generated name, and the map of names is
 * emptied when the session is replaced. Transaction and Connection share a depth counter: it picks
 * BEGIN or a savepoint, and above zero it holds back reconnecting.
 */
#include "server/store/pg/PgConnection.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace server::pg {
namespace {

// The server's notices ("already exists, skipping") are not diagnostics of ours.
void ignoreNotice(void*, const char*) {}

}  // namespace

// libpq can return null, for instance when out of memory; that counts as a failure.
Result::Result(PGresult* result) : result_(result) {
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    ok_ = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

Result::~Result() { PQclear(result_); }

Result::Result(Result&& other) noexcept : result_(other.result_), ok_(other.ok_) {
    // The source lets go of the result, or both destructors would free it; PQclear accepts the
    // null left behind.
    other.result_ = nullptr;
    other.ok_ = false;
}

Result& Result::operator=(Result&& other) noexcept {
    if (this != &other) {
        PQclear(result_);
        result_ = other.result_;
        ok_ = other.ok_;
        other.result_ = nullptr;
        other.ok_ = false;
    }
    return *this;
}

int Result::rows() const { return ok_ ? PQntuples(result_) : 0; }

int64_t Result::affected() const {
    if (!ok_) return 0;
    const char* n = PQcmdTuples(result_);
    // The count arrives as text, and is empty for commands that touch no rows, such as BEGIN.
    return n && *n ? std::strtoll(n, nullptr, 10) : 0;
}

int64_t Result::integer(int row, int column) const {
    // rows() is 0 after a failure, so the first test also keeps a null result away from the calls
    // after it. SQL NULL reads as 0, just like a stored zero.
    if (row >= rows() || column >= PQnfields(result_) || PQgetisnull(result_, row, column)) return 0;
    return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
}

std::string Result::text(int row, int column) const {
    if (row >= rows() || column >= PQnfields(result_)) return std::string();
    return std::string(PQgetvalue(result_, row, column), static_cast<size_t>(PQgetlength(result_, row, column)));
}

std::string Result::command() const { return ok_ ? PQcmdStatus(result_) : std::string(); }

std::string Result::sqlState() const {
    if (ok_ || !result_) return std::string();
    // Errors raised by libpq itself, such as a lost connection, may carry no SQLSTATE, so an empty
    // answer does not prove success.
    const char* state = PQresultErrorField(result_, PG_DIAG_SQLSTATE);
    return state ? state : std::string();
}

Params& Params::add(int64_t value) {
    values_.push_back(std::to_string(value));
    return *this;
}

Params& Params::add(const std::string& value) {
    values_.push_back(value);
    return *this;
}

std::unique_ptr<Connection> Connection::open(const std::string& conninfo, std::string& error) {
    // A server that does not answer fails the start within seconds, not at the system's TCP time-out.
    const char* keys[] = {"dbname", "connect_timeout", nullptr};
    const char* values[] = {conninfo.c_str(), "10", nullptr};
    // The final 1 lets dbname hold a whole connection string or URI. Later keywords win, so the
    // ten seconds override a connect_timeout given in it.
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        error = conn ? PQerrorMessage(conn) : "cannot allocate a connection";
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        // A failed connection must still be freed, and only after its message has been copied.
        PQfinish(conn);
        return nullptr;
    }
    PQsetNoticeProcessor(conn, ignoreNotice, nullptr);
    return std::unique_ptr<Connection>(new Connection(conn));
}

Connection::~Connection() { PQfinish(conn_); }

bool Connection::healthy() const { return PQstatus(conn_) == CONNECTION_OK; }

std::string Connection::lastError() const { return PQerrorMessage(conn_); }

void Connection::reconnectIfBroken() {
    if (healthy() || transactionDepth_ > 0) return;
    PQreset(conn_);
    // The new session knows none of the old one's statements.
    prepared_.clear();
}

Result Connection::exec(const std::string& sql) {
    reconnectIfBroken();
    return Result(PQexec(conn_, sql.c_str()));
}

Result Connection::run(const std::string& sql, const Params& params) {
    reconnectIfBroken();
    auto it = prepared_.find(sql);
    if (it == prepared_.end()) {
        // Entries are only added or all cleared, so the size gives an unused name: with two
        // statements held, the next is "s3". A failed prepare stores nothing, leaving its name
        // free.
        const std::string name = "s" + std::to_string(prepared_.size() + 1);
        Result made(PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr));
        if (!made.ok()) return made;
        it = prepared_.emplace(sql, name).first;
    }
    std::vector<const char*> values;
    values.reserve(params.values().size());
    for (const std::string& v : params.values()) values.push_back(v.c_str());
    return Result(PQexecPrepared(conn_, it->second.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                                 nullptr, 0));
}

Transaction::Transaction(Connection& conn) : conn_(conn), nested_(conn.transactionDepth_ > 0) {
    ok_ = conn_.exec(nested_ ? "SAVEPOINT nested" : "BEGIN").ok();
    // Counted only once open, so a failed start leaves the depth alone and the destructor has
    // nothing to undo.
    if (ok_) ++conn_.transactionDepth_;
}

Transaction::~Transaction() {
    if (!ok_ || done_) return;
    // ROLLBACK TO keeps the savepoint itself, hence the RELEASE. The depth drops afterwards, so
    // exec does not reconnect merely to roll back.
    conn_.exec(nested_ ? "ROLLBACK TO SAVEPOINT nested; RELEASE SAVEPOINT nested" : "ROLLBACK");
    --conn_.transactionDepth_;
}

bool Transaction::commit() {
    if (!ok_ || done_) return false;
    done_ = true;
    --conn_.transactionDepth_;
    if (nested_) return conn_.exec("RELEASE SAVEPOINT nested").ok();
    // The COMMIT of a transaction in which a statement failed answers ROLLBACK, which is no success.
    const Result r = conn_.exec("COMMIT");
    return r.ok() && r.command() == "COMMIT";
}

}  // namespace server::pg
