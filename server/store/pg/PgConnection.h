// Our thin hold on libpq: one connection to a PostgreSQL server, the results
// it gives (freed when they go out of scope), and the statements it has
// prepared, each prepared once by its text and run by name after that. A
// lost connection is noticed on the next failed statement; the call after
// it connects again (and prepares again what it needs). One thread uses a
// connection at a time: PgStore keeps one per store object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace server::pg {

// What a statement gave back: rows in the text format, or a failure with
// its SQLSTATE. Text values are read as they are; integers are parsed.
class Result {
public:
    Result() = default;
    explicit Result(pg_result* result);
    ~Result();
    Result(Result&& other) noexcept;
    Result& operator=(Result&& other) noexcept;
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    bool ok() const { return ok_; }
    int rows() const;
    // Rows an UPDATE, INSERT or DELETE touched.
    int64_t affected() const;
    int64_t integer(int row, int column) const;
    std::string text(int row, int column) const;
    // The command tag ("COMMIT", or "ROLLBACK" for the COMMIT of a failed transaction).
    std::string command() const;
    // The five-character SQLSTATE of a failure ("23505": a unique key taken); empty on success.
    std::string sqlState() const;
    // A constraint refused the change (SQLSTATE class 23), as against the server failing.
    bool refusedByConstraint() const { return sqlState().compare(0, 2, "23") == 0; }

private:
    pg_result* result_ = nullptr;
    bool ok_ = false;
};

// The parameters of one statement, in the order of $1, $2, ...
class Params {
public:
    Params& add(int64_t value);
    Params& add(const std::string& value);
    const std::vector<std::string>& values() const { return values_; }

private:
    std::vector<std::string> values_;
};

class Connection {
public:
    // Connects with a libpq connection string or URI; null with `error` set when it cannot.
    static std::unique_ptr<Connection> open(const std::string& conninfo, std::string& error);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one or more statements without parameters (schema, BEGIN, COMMIT).
    Result exec(const std::string& sql);
    // Runs a statement with parameters, prepared on its first use on this connection.
    Result run(const std::string& sql, const Params& params = Params());
    // The server's last message (no parameter values, hence no secrets).
    std::string lastError() const;
    // False once the connection broke; the next exec or run connects again.
    bool healthy() const;

private:
    friend class Transaction;
    explicit Connection(pg_conn* conn) : conn_(conn) {}
    // Connects again after a break, but never inside a transaction: the rest
    // of it would otherwise run on the new connection outside any transaction.
    void reconnectIfBroken();

    pg_conn* conn_;
    int transactionDepth_ = 0;  // open Transactions, the outer one and its savepoints
    std::unordered_map<std::string, std::string> prepared_;  // statement text -> its name
};

// BEGIN ... COMMIT; rolled back unless commit() was called and succeeded.
// One inside another is a savepoint of the outer one, so that a set-up body
// may call operations that open their own.
class Transaction {
public:
    explicit Transaction(Connection& conn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool ok() const { return ok_; }
    bool commit();

private:
    Connection& conn_;
    bool ok_ = false;
    bool done_ = false;
    bool nested_ = false;
};

}  // namespace server::pg
