// The session record shared by the whole game (`GameInfo::mUserInfo`); the
// record of a seated player (`ClientPlayerInfoEX_s`) comes with the protocol,
// whose player-details reply fills one. Workers write the record
// from their replies and the engine thread reads it, always through the locked
// calls below, so no screen touches a field unguarded.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "net/messages/PlayerInfo.h"
#include "net/messages/Records.h"
#include "shell/ConnectionRegistry.h"

namespace shell {

// The fields of the session that a login fills, as one value.
struct AccountFields {
    std::string username;  // the reply's account name, lower-cased
    std::string fullname;  // the same name as received
    std::string email;
    std::string deviceId;
    std::string cpid;
    std::string tokenId;
    std::uint32_t balance = 0;
    std::uint32_t level = 0;
    std::uint32_t gender = 0;
    std::uint32_t avatarId = 0;
    std::uint32_t birthday = 0;
    std::uint8_t rechargeId = 0;
};

// A consistent copy of the session's data, as `UserInfo::read` returns it.
struct SessionData {
    std::string username;
    std::string fullname;
    std::string email;
    std::string password;  // typed at the last login; empty after a guest login
    std::string deviceId;
    std::string cpid;
    std::string tokenId;
    std::uint32_t balance = 0;
    std::uint8_t roomFlagA = 0;
    std::uint8_t roomFlagB = 0;
    std::uint32_t level = 0;
    std::uint32_t gender = 0;
    std::uint32_t avatarId = 0;
    std::uint32_t birthday = 0;
    std::string extraText1;  // the two texts every login clears
    std::string extraText2;
    std::uint8_t rechargeId = 0;
    std::vector<RechargeInfo_s> smsOptions;
    std::vector<RechargeVISAInfo_s> iapOptions;
    std::uint8_t purchaseEnabled = 0;
    std::string lastErrorInfo;
};

}  // namespace shell

// The session record. There is one, `GameInfo::mUserInfo`, for the whole process.
class UserInfo {
public:
    UserInfo() = default;
    UserInfo(const UserInfo&) = delete;
    UserInfo& operator=(const UserInfo&) = delete;

    shell::SessionData read() const;

    // A login reply: every account field at once, and the two extra texts cleared.
    void setAccount(const shell::AccountFields& account);
    void setBalance(std::uint32_t balance);
    void setPassword(const std::string& password);
    void setAvatarId(std::uint32_t avatarId);
    void setRoomFlags(std::uint8_t a, std::uint8_t b);
    void setPurchaseEnabled(bool enabled);
    // The purchase-info reply: the top-up options and whether purchases are on.
    void setPurchaseOptions(std::vector<RechargeInfo_s> sms, std::vector<RechargeVISAInfo_s> iap, bool enabled);
    void setLastErrorInfo(const std::string& text);
    std::uint32_t balance() const;
    std::string tokenId() const;

    // Only while it is set does the ping run; the main menu sets it, the login
    // and table screens clear it.
    std::atomic<bool> online{false};

    // The connection supervisor's registry, with its own lock.
    shell::ConnectionRegistry clients;

private:
    mutable std::mutex lock;
    shell::SessionData data;  // guarded by lock
};

class GameInfo {
public:
    static UserInfo mUserInfo;
};
