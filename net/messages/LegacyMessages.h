// Every message class of the text-parameter family, made from
// the rows of net/messages/LegacyCatalogue.def. A request class has
//   Class()                                        a fresh message of its type
//   init(requestId, token, field1, field2, ...)    the row's fields in order
//                                                  (bases' first); a null text adds nothing
//   set<Name>(value), get<Name>()                  per field
// and a response class has Class(), init(MsgExt) and the same accessors.
// For example, the friend list:
//   LoadFriendMessageRequest request;
//   request.init(nullptr, token.c_str(), "", 0, 0);
//   ... LoadFriendMessageResponse reply; reply.init(received); reply.getFriendList();
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "net/messages/BaseMessage.h"
#include "net/messages/ParamTags.h"

namespace net::legacy {

template <long Tag, class Form>
struct Field {
    static constexpr long tag = Tag;
    using form = Form;
};
template <class... F>
struct Pack {};
template <class P>
struct DropFirst;
template <class First, class... F>
struct DropFirst<Pack<First, F...>> {
    using type = Pack<F...>;
};
template <class A, class B>
struct Concat;
template <class... A, class... B>
struct Concat<Pack<A...>, Pack<B...>> {
    using type = Pack<A..., B...>;
};

// A request row's own fields and its base (specialised per row below).
template <class C>
struct Own;

// The fields a request's init takes after the request id and the token.
template <class C>
struct InitFields {
    using type = typename Concat<typename InitFields<typename Own<C>::base>::type, typename Own<C>::fields>::type;
};

template <class C, class... A>
void initRequest(C& self, const char* requestId, const char* token, A&&... fields);

}  // namespace net::legacy

template <>
struct net::legacy::InitFields<BaseMessageRequest> {
    using type = Pack<>;
};

// ---- The classes -------------------------------------------------------------
#define NET_LEGACY_FIELD(Name, Tag, Form) NET_LEGACY_ACCESSORS(Name, Tag, Form)
#define NET_LEGACY_DECL(...) __VA_ARGS__
#define NET_LEGACY_BASE(Class, Base, FIELDS)             \
    class Class : public Base {                          \
    public:                                              \
        FIELDS                                           \
    protected:                                           \
        Class() = default;                               \
        void copyFields(const MsgHeader* from) override; \
    };
#define NET_LEGACY_REQUEST(Class, Base, Type, FIELDS)                                               \
    class Class : public Base {                                                                     \
    public:                                                                                         \
        static constexpr long kMsgType = Type;                                                      \
        Class() { initType(Type); }                                                                 \
        using BaseMessageRequest::init;                                                             \
        template <class... A>                                                                       \
        void init(const char* requestId, const char* token, A&&... fields) {                        \
            ::net::legacy::initRequest<Class>(*this, requestId, token, std::forward<A>(fields)...); \
        }                                                                                           \
        FIELDS                                                                                      \
    protected:                                                                                      \
        void copyFields(const MsgHeader* from) override;                                            \
    };
#define NET_LEGACY_RESPONSE(Class, Base, Type, FIELDS)   \
    class Class : public Base {                          \
    public:                                              \
        static constexpr long kMsgType = Type;           \
        Class() { initType(Type); }                      \
        FIELDS                                           \
    protected:                                           \
        void copyFields(const MsgHeader* from) override; \
    };
#include "net/messages/LegacyCatalogue.def"
#undef NET_LEGACY_RESPONSE
#undef NET_LEGACY_REQUEST
#undef NET_LEGACY_BASE
#undef NET_LEGACY_DECL
#undef NET_LEGACY_FIELD

// ---- The requests' field lists, for init -------------------------------------
#define NET_LEGACY_FIELD(Name, Tag, Form) , ::net::legacy::Field<Tag, ::net::lform::Form>
#define NET_LEGACY_DECL(...)
// FIELDS expands to ", Field<...>" per field: the list is taken variadically.
#define NET_LEGACY_OWN(Class, Base, ...)                        \
    template <>                                                 \
    struct net::legacy::Own<Class> {                            \
        using base = Base;                                      \
        using fields = DropFirst<Pack<void __VA_ARGS__>>::type; \
    };
#define NET_LEGACY_BASE(Class, Base, FIELDS) NET_LEGACY_OWN(Class, Base, FIELDS)
#define NET_LEGACY_REQUEST(Class, Base, Type, FIELDS) NET_LEGACY_OWN(Class, Base, FIELDS)
#define NET_LEGACY_RESPONSE(Class, Base, Type, FIELDS)
#include "net/messages/LegacyCatalogue.def"
#undef NET_LEGACY_RESPONSE
#undef NET_LEGACY_REQUEST
#undef NET_LEGACY_BASE
#undef NET_LEGACY_OWN
#undef NET_LEGACY_DECL
#undef NET_LEGACY_FIELD

namespace net::legacy {

template <class... F, class... A>
void writeFields(MsgHeader* msg, Pack<F...>, A&&... values) {
    (F::form::write(msg, F::tag, std::forward<A>(values)), ...);
}

template <class P>
struct PackSize;
template <class... F>
struct PackSize<Pack<F...>> {
    static constexpr size_t value = sizeof...(F);
};

template <class C, class... A>
void initRequest(C& self, const char* requestId, const char* token, A&&... fields) {
    using Fields = typename InitFields<C>::type;
    static_assert(PackSize<Fields>::value == sizeof...(A),
                  "init takes the request id, the token and every field of the message's row, in order");
    MsgHeader* msg = self.getMsg();
    lform::Text::write(msg, 416, requestId);
    lform::Text::write(msg, 256, token);
    writeFields(msg, Fields{}, std::forward<A>(fields)...);
}

}  // namespace net::legacy
