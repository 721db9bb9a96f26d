#include "net/messages/LegacyMessages.h"

#include <cstdio>

#include "net/LoginDigest.h"

// ---- init(MsgExt): each row copies its fields by tag after its base's ----------
#define NET_LEGACY_FIELD(Name, Tag, Form) ::net::lform::Form::copy(from, getMsg(), Tag);
#define NET_LEGACY_DECL(...)
#define NET_LEGACY_COPY(Class, Base, ...)           \
    void Class::copyFields(const MsgHeader* from) { \
        Base::copyFields(from);                     \
        __VA_ARGS__                                 \
    }
#define NET_LEGACY_BASE(Class, Base, FIELDS) NET_LEGACY_COPY(Class, Base, FIELDS)
#define NET_LEGACY_REQUEST(Class, Base, Type, FIELDS) NET_LEGACY_COPY(Class, Base, FIELDS)
#define NET_LEGACY_RESPONSE(Class, Base, Type, FIELDS) NET_LEGACY_COPY(Class, Base, FIELDS)
#include "net/messages/LegacyCatalogue.def"
#undef NET_LEGACY_RESPONSE
#undef NET_LEGACY_REQUEST
#undef NET_LEGACY_BASE
#undef NET_LEGACY_COPY
#undef NET_LEGACY_DECL
#undef NET_LEGACY_FIELD

namespace {

// The login reply's copy buffer of the original system; a larger parameter
// is skipped (it used to end the process).
constexpr int kLoginParamLimit = 1024;

}  // namespace

void LoginMessageRequest::initLogin(const std::string& username, const std::string& typedPassword,
                                    const std::string& deviceId, const std::string& cpid,
                                    const std::string& clientKey) {
    // Without a password (the guest login, or a room-screen login whose
    // session has none) the message is of type 24, the password empty and
    // the login key made from the device id.
    const bool withPassword = !typedPassword.empty();
    replaceMessage(withPassword ? kMsgType : 24);
    const std::string password = withPassword ? net::passwordDigest(typedPassword) : std::string();
    const std::string key = net::loginKey(withPassword ? username : deviceId, clientKey);
    init(nullptr, nullptr, username, password, deviceId, cpid, "2.0", "ruko", deviceId, "a", key);
}

void LoginMessageResponse::init(const MsgExt* msg) {
    restart();
    const long type = msg ? msg->msgType : 0;
    for (int i = 0; i < getCountParam(msg); ++i) {
        const MsgParam* param = getParam(msg, i);
        if (!param) continue;
        const net::ParamBytes bytes = net::paramBytes(param);
        if (!bytes.present) {
            std::printf("msg %02lX param %02lX buf = NULL.\n", static_cast<unsigned long>(type),
                        static_cast<unsigned long>(param->paramTag));
            continue;
        }
        if (bytes.size == 0) {
            std::printf("msg %02lX param %02lX size == 0.\n", static_cast<unsigned long>(type),
                        static_cast<unsigned long>(param->paramTag));
            continue;
        }
        if (bytes.size > static_cast<size_t>(kLoginParamLimit)) {
            std::printf("msg %02lX param %02lX size %d > BUFSIZ.\n", static_cast<unsigned long>(type),
                        static_cast<unsigned long>(param->paramTag), static_cast<int>(bytes.size));
            continue;
        }
        addParam(getMsg(), param->paramTag, bytes.data, bytes.size);
    }
}
