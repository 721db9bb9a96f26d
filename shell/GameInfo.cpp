/*
 * Keeps the process-wide session record behind one mutex: each setter stores its values under the
 * lock and each getter returns a copy, so no reference to guarded data leaves these calls. A
 * caller that needs several fields to agree takes one read(), because a writer may come between
 * two separate getter calls. The mutex is not recursive, so no method here may call another one
 * while it holds the lock.
 */
#include "shell/GameInfo.h"

UserInfo GameInfo::mUserInfo;

shell::SessionData UserInfo::read() const {
    std::lock_guard<std::mutex> hold(lock);
    return data;
}

// Fields that AccountFields lacks, such as the password, the room flags and the purchase options,
// keep their earlier values across a login.
void UserInfo::setAccount(const shell::AccountFields& a) {
    std::lock_guard<std::mutex> hold(lock);
    data.username = a.username;
    data.fullname = a.fullname;
    data.email = a.email;
    data.deviceId = a.deviceId;
    data.cpid = a.cpid;
    data.tokenId = a.tokenId;
    data.balance = a.balance;
    data.level = a.level;
    data.gender = a.gender;
    data.avatarId = a.avatarId;
    data.birthday = a.birthday;
    data.rechargeId = a.rechargeId;
    data.extraText1.clear();
    data.extraText2.clear();
}

void UserInfo::setBalance(std::uint32_t balance) {
    std::lock_guard<std::mutex> hold(lock);
    data.balance = balance;
}

void UserInfo::setPassword(const std::string& password) {
    std::lock_guard<std::mutex> hold(lock);
    data.password = password;
}

void UserInfo::setAvatarId(std::uint32_t avatarId) {
    std::lock_guard<std::mutex> hold(lock);
    data.avatarId = avatarId;
}

void UserInfo::setRoomFlags(std::uint8_t a, std::uint8_t b) {
    std::lock_guard<std::mutex> hold(lock);
    data.roomFlagA = a;
    data.roomFlagB = b;
}

void UserInfo::setPurchaseEnabled(bool enabled) {
    std::lock_guard<std::mutex> hold(lock);
    data.purchaseEnabled = enabled ? 1 : 0;
}

// The lists and the switch change under one lock, so a reader never sees new options beside the
// old switch.
void UserInfo::setPurchaseOptions(std::vector<RechargeInfo_s> sms, std::vector<RechargeVISAInfo_s> iap, bool enabled) {
    std::lock_guard<std::mutex> hold(lock);
    data.smsOptions = std::move(sms);
    data.iapOptions = std::move(iap);
    data.purchaseEnabled = enabled ? 1 : 0;
}

void UserInfo::setLastErrorInfo(const std::string& text) {
    std::lock_guard<std::mutex> hold(lock);
    data.lastErrorInfo = text;
}

std::uint32_t UserInfo::balance() const {
    std::lock_guard<std::mutex> hold(lock);
    return data.balance;
}

std::string UserInfo::tokenId() const {
    std::lock_guard<std::mutex> hold(lock);
    return data.tokenId;
}
