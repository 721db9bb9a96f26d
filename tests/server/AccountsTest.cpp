// Registration, login (named and guest), refused logins and the single
// live token per account, over loopback.
#include "net/LoginDigest.h"
#include "server/Catalogue.h"
#include "server/store/pg/PgConnection.h"
#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

using Accounts = ServerFixture;

// The name is registered as Alice01 but logged in as alice01, so this also shows that letter case
// does not matter when an account is looked up.
TEST_F(Accounts, RegisteredAccountLogsInWithItsProfileAndStartBalance) {
    ASSERT_EQ(registerAccount("Alice01", "pw"), 0);
    net::MsgPtr reply = loginReply("alice01", "pw");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->msgType, 3);
    EXPECT_EQ(legacyError(reply.get()), 0);
    const std::string token = BaseMessage::getStringMsgByTag(reply.get(), 256);
    EXPECT_GE(token.size(), 32u);
    // One spelling of the name everywhere: the one it was registered with.
    EXPECT_EQ(BaseMessage::getStringMsgByTag(reply.get(), 264), "Alice01");
    EXPECT_EQ(BaseMessage::getLongMsgByTag(reply.get(), 267), kStartBalance);
    // Every parameter of the reply is measured, not just the ones read above, so a new field over
    // 1024 bytes fails here too.
    for (int i = 0; i < getCountParam(reply.get()); ++i) {
        EXPECT_LE(net::paramBytes(getParam(reply.get(), i)).size, 1024u);
    }
    EXPECT_EQ(balance(token), kStartBalance);
}

TEST_F(Accounts, RegistrationRefusesBadNamesAndTakenNames) {
    // This account must exist before the loop, since TAKEN01 and taken01 are refused only because
    // they differ from it in nothing but case.
    ASSERT_EQ(registerAccount("Taken01", "pw"), 0);
    struct Case {
        const char* name;
        const char* password;
    } cases[] = {
        {"short", "pw"},           {"thirteenchars", "pw"}, {"1digitfirst", "pw"},
        {"has space1", "pw"},      {"caf\xc3\xa9" "12", "pw"}, {"TAKEN01", "pw"},
        {"taken01", "pw"},         {"nopassword1", ""},
    };
    for (const Case& c : cases) {
        // Any code but zero passes: the test asks that each registration is refused, not for which
        // reason.
        EXPECT_NE(registerAccount(c.name, c.password), 0) << c.name;
    }
}

TEST_F(Accounts, OneAddressRegistersAtMostItsHourlyShare) {
    // Refusals for a bad name spend none of the share.
    EXPECT_NE(registerAccount("short", "pw"), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(registerAccount("Share0" + std::to_string(i), "pw"), 0) << i;
    // Share05 has the same form as the five names just accepted, so the refusal comes from the
    // count and not from the name.
    EXPECT_EQ(registerAccount("Share05", "pw"), 100259);
    // The address may still log in to what it made.
    EXPECT_FALSE(login("Share00", "pw").empty());
}

// Each case spoils one thing and keeps the rest right for Bob0001, apart from the unknown name, so
// each code can be tied to its cause. Even a refused login is answered with message type 3,
// carrying the error and no token.
TEST_F(Accounts, RefusedLoginsAnswerWithTheLoginReplyType) {
    ASSERT_EQ(registerAccount("Bob0001", "right"), 0);
    struct Case {
        const char* what;
        std::function<void(LoginMessageRequest&)> build;
        long code;
    } cases[] = {
        {"wrong password", [](LoginMessageRequest& r) { r.initLogin("Bob0001", "wrong", "d", "c", kClientKey); }, 102258},
        {"unknown name", [](LoginMessageRequest& r) { r.initLogin("Nobody01", "right", "d", "c", kClientKey); }, 102257},
        {"login key of another client key",
         [](LoginMessageRequest& r) { r.initLogin("Bob0001", "right", "d", "c", "ffffffffffffffffffffffffffffffff"); },
         102343},
        {"old version",
         [](LoginMessageRequest& r) {
             // The password digest and the login key are both correct here, which leaves the
             // version 1.0 as the ground for refusal.
             r.init(nullptr, nullptr, "Bob0001", net::passwordDigest("right"), "d", "c", "1.0", "ruko", "d", "a",
                    net::loginKey("Bob0001", kClientKey));
         },
         102262},
    };
    for (const Case& c : cases) {
        LoginMessageRequest req;
        c.build(req);
        net::MsgPtr reply = request(req.getMsg());
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(reply->msgType, 3) << c.what;
        EXPECT_EQ(legacyError(reply.get()), c.code) << c.what;
        EXPECT_EQ(BaseMessage::getStringMsgByTag(reply.get(), 256), "") << c.what;
    }
}

TEST_F(Accounts, GuestLoginKeepsOneAccountPerDevice) {
    net::MsgPtr first = loginReply("", "", "device-A");
    net::MsgPtr again = loginReply("", "", "device-A");
    net::MsgPtr other = loginReply("", "", "device-B");
    ASSERT_TRUE(first && again && other);
    for (const MsgHeader* m : {first.get(), again.get(), other.get()}) {
        EXPECT_EQ(m->msgType, 3);
        EXPECT_EQ(legacyError(m), 0);
        // The name the server makes up for a guest has to pass the same check as a chosen one.
        EXPECT_TRUE(server::validAccountName(BaseMessage::getStringMsgByTag(m, 264)));
    }
    // The names are compared and not the tokens, because each login hands out a new token even for
    // the same account.
    EXPECT_EQ(BaseMessage::getStringMsgByTag(first.get(), 264), BaseMessage::getStringMsgByTag(again.get(), 264));
    EXPECT_NE(BaseMessage::getStringMsgByTag(first.get(), 264), BaseMessage::getStringMsgByTag(other.get(), 264));
}

// The guest's own token identifies the account to be changed; the update carries the new name
// under tag 257 and the password digest under 258. Logging in by that name and password afterwards
// shows that both were stored.
TEST_F(Accounts, GuestBecomesANamedAccountThroughAccountUpdate) {
    net::MsgPtr guest = loginReply("", "", "device-C");
    ASSERT_TRUE(guest);
    const std::string token = BaseMessage::getStringMsgByTag(guest.get(), 256);
    MpMessageRequest update(5);
    const std::string name = "Carol01", digest = net::passwordDigest("pw");
    update.addComponent(257, name.data(), name.size());
    update.addComponent(258, digest.data(), digest.size());
    net::MsgPtr reply = request(update, token);
    ASSERT_TRUE(reply);
    EXPECT_EQ(binaryError(reply.get()), 0u);
    EXPECT_FALSE(login("Carol01", "pw").empty());

    ASSERT_EQ(registerAccount("Taken02", "pw"), 0);
    MpMessageRequest clash(5);
    // Lower case on purpose: an update may not take a name that differs from an existing one only
    // in case, just as a registration may not.
    const std::string taken = "taken02";
    clash.addComponent(257, taken.data(), taken.size());
    clash.addComponent(258, digest.data(), digest.size());
    // The login as Carol01 gives a current token, so the update is judged on the name and not
    // turned away for its token.
    net::MsgPtr refused = request(clash, login("Carol01", "pw"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(binaryError(refused.get()), 105257u);
}

TEST_F(Accounts, ANewLoginRevokesTheOldToken) {
    const std::string first = newPlayer("Dave001");
    const std::string second = login("Dave001", "secret-Dave001");
    ASSERT_NE(first, second);
    MpGetBalanceMessageRequest req;
    net::MsgPtr stale = request(req, first);
    ASSERT_TRUE(stale);
    // A revoked token gets an answer of the type the balance request awaits, with an error code in
    // it, rather than a dropped connection.
    EXPECT_EQ(stale->msgType, 21);
    EXPECT_EQ(binaryError(stale.get()), 120256u);
    EXPECT_EQ(balance(second), kStartBalance);
}

TEST_F(Accounts, StoredSecretsAreNeitherThePasswordDigestNorTheToken) {
    const std::string token = newPlayer("Erin001");
    stopServer();
    // In SQLite's write-ahead mode recent changes may stand only in the -wal file, so both files
    // are searched.
    std::string file = dir_.read("data/fishserver.db") + dir_.read("data/fishserver.db-wal");
    if (suiteOnPostgres()) {
        // What the database holds of the secrets: the columns that keep them.
        std::string error;
        auto db = server::pg::Connection::open(options_.storeUrl, error);
        ASSERT_TRUE(db) << error;
        const server::pg::Result kept = db->exec(
            "SELECT (SELECT string_agg(pw_hash, ' ') FROM account), (SELECT string_agg(token_hash, ' ') FROM session)");
        ASSERT_EQ(kept.rows(), 1);
        // Calling rfind with position 0 tests for a prefix, so this checks how the joined text of
        // hashes begins.
        EXPECT_EQ(kept.text(0, 0).rfind("pbkdf2-sha256$", 0), 0u);
        // The joined text is 64 characters long only if there is exactly one session row; a second
        // hash and its separator would make it 129.
        EXPECT_EQ(kept.text(0, 1).size(), 64u);  // one SHA-256 in hexadecimal
        file = kept.text(0, 0) + kept.text(0, 1);
    }
    // Without this check, an empty text would let both searches below pass without having examined
    // anything.
    ASSERT_FALSE(file.empty());
    // The digest is what a client sends in place of the password, so finding it in the store would
    // be as bad as finding the password itself.
    EXPECT_EQ(file.find(net::passwordDigest("secret-Erin001")), std::string::npos);
    EXPECT_EQ(file.find(token), std::string::npos);
}

}  // namespace
}  // namespace servertest
