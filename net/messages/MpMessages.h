// Every message class of the binary-parameter family,
// made from the rows of net/messages/MpCatalogue.def. Each class has:
//   Class()                          a fresh message of the class's type, no parameters
//   explicit Class(const MsgHeader*) a copy of a received message (which stays the caller's)
//   static constexpr long kMsgType   the class's type number
//   set<Name>(value), get<Name>(), get<Name>(out) per field of its row
// plus the accessors of its base classes (token 256 on requests, error
// code 417 and text 418 on responses). For example:
//   MpFireBulletMessageRequest fire;
//   fire.setBulletPosition({300, 200});
//   fire.setGunLevel(3);
//   fire.addTableDefaults(gameId, gameLevel, tableId, roomId, token);
//   client->sendMsg(fire.getMsg());
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/messages/MpMessage.h"
#include "net/messages/ParamTags.h"
#include "net/messages/PlayerInfo.h"

#define NET_MP_FIELD(Name, Tag, Form) NET_MP_ACCESSORS(Name, Tag, Form)
#define NET_MP_DECL(...) __VA_ARGS__
#define NET_MP_MESSAGE(Class, Base, Type, FIELDS)                     \
    class Class : public Base {                                       \
    public:                                                           \
        static constexpr long kMsgType = Type;                        \
        Class() { initType(Type); }                                   \
        explicit Class(const MsgHeader* received) : Base(received) {} \
        FIELDS                                                        \
    };
#include "net/messages/MpCatalogue.def"
#undef NET_MP_MESSAGE
#undef NET_MP_DECL
#undef NET_MP_FIELD
