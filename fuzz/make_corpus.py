#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/) from
the wire vectors of the protocol tests. Run it again after changing a vector;
the files it writes are committed."""
import os
import shutil

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def length(n):
    if n < 128:
        return bytes([n])
    body = n.to_bytes((n.bit_length() + 7) // 8, "big")
    return bytes([0x80 | len(body)]) + body


def tlv(tag, content):
    return bytes([tag]) + length(len(content)) + content


def integer(v):
    body = v.to_bytes(max(1, (v.bit_length() + 8) // 8), "big", signed=True)
    return tlv(0x02, body)


def message(msg_type, params):
    items = b"".join(tlv(0x30, integer(tag) + tlv(0x04, data)) for tag, data in params)
    return tlv(0x30, integer(msg_type) + tlv(0x30, items))


def u16(v):
    return v.to_bytes(2, "big")


def u32(v):
    return v.to_bytes(4, "big")


def h(text):
    return bytes.fromhex(text)


FIRE = message(212, [(315, u16(200) + u16(300)), (316, b"\x03"), (299, u16(1)), (300, b"\x02"),
                     (314, b"\x05"), (301, b"\x01"), (256, b"token")])
PLAYERS = b"host\x00" + b"\x05" + u32(1000) + b"\x00\x01\x67\x00" + b"guest\x00" + b"\x03" + u32(500) + b"\x01\x00\x00\x00"
JOIN_REPLY = message(195, [(417, u32(0)), (350, b"\x00\x01\x01\x00"), (290, PLAYERS), (273, u32(7) + u32(3)),
                           (345, u16(1) + u16(2)), (348, u32(100)), (325, u32(5) + u32(6))])
LOGIN_REPLY = message(3, [(417, b"0"), (256, b"tok"), (264, b"Dora"), (267, b"123456"), (294, b"127.0.0.1"),
                          (295, u16(8080)), (278, b"\x05\x01a\x02bc\x02\x01d")])
EXAMPLE = h("30 0E 02 01 50 30 09 30 07 02 02 01 0F 04 01 01")

GET_MESSAGE = {
    "example": EXAMPLE,
    "type212": message(212, [(417, b"\x00")]),
    "empty_param": message(80, [(5, b"")]),
    "no_params": h("30 05 02 01 50 30 00"),
    "indefinite": h("30 80 02 01 50 30 80 30 80 02 02 01 0F 04 01 01 00 00 00 00 00 00"),
    "long_lengths": h("30 84 00 00 00 18 02 81 01 50 30 82 00 10 30 83 00 00 0B 02 02 01 0F 04 84 00 00 00 01 01"),
    "constructed": h("30 80 02 01 50 30 80 30 80 02 02 01 0F 24 80 04 01 01 24 80 04 01 02 00 00 "
                     "24 03 04 01 03 00 00 00 00 00 00 00 00"),
    "absent_data": h("30 0B 02 01 50 30 06 30 04 02 02 01 0F"),
    "fire": FIRE,
    "join_reply": JOIN_REPLY,
    "login_reply": LOGIN_REPLY,
    "swap": message(251, [(257, b"alfredo\x02bettina\x00")]),
    "rooms": message(198, [(293, h("03 83 01")), (304, u32(100) + u32(200))]),
}

# fuzz_net_frame_decoder: garbage rule, cap and cut seed, largest chunk (1 + 5 * byte), stream.
FRAME_DECODER = {
    "two_client": b"\x01\xff" + EXAMPLE + FIRE,
    "two_server": b"\x00\xff" + EXAMPLE + FIRE,
    "garbage_first_server_cap": b"\x03\x02\xff" + EXAMPLE,
    "indefinite_bytewise": b"\x01\x00" + GET_MESSAGE["indefinite"] + EXAMPLE,
    "large_random_cuts": b"\x05\x8c" + message(231, [(318, bytes(range(256)) * 12)]) + EXAMPLE,
    "five_then_more": b"\x07\x01" + FIRE,
}

# fuzz_net_records: a selector byte (the reader), then the parameter bytes.
RECORDS = {
    "ready": b"\x00" + h("00 01 01 00"),
    "players": b"\x01" + PLAYERS,
    "items": b"\x02" + u32(7) + u32(3),
    "tables": b"\x03" + h("04 02 00 00 C3 50 1E 01"),
    "fish": b"\x04" + h("01 02 03 02 05 06 07 08"),
    "top": b"\x05" + b"bob\x00" + u32(3) + u32(9000) + b"\x14\x01",
    "results": b"\x06" + b"winner\x00" + u32(5000) + b"\x1e",
    "recharge": b"\x07" + b"KEY\x008776\x00" + u32(1) + u32(2) + u32(3),
    "visa": b"\x08" + b"com.example\x00" + u32(1) + u32(2) + u32(3),
    "point": b"\x09" + h("00 C8 01 2C"),
    "swap": b"\x0a" + b"alfredo\x02bettina\x00",
    "waiting": b"\x0b" + b"roberto\x00" + u32(3) + u32(9000) + b"\x14\x01",
    "rooms": b"\x0c" + h("03 83 01"),
    "strings": b"\x0d" + h("02 61 62 01 63 00"),
    "lists": b"\x0e" + h("05 01 61 02 62 63 02 01 64 00"),
    "number": b"\x0f" + b"102263",
    "info": b"\x10" + h("01 02"),
    "depth": b"\x11" + GET_MESSAGE["constructed"],
    "frame": b"\x12" + GET_MESSAGE["indefinite"],
}

# fuzz_server_table: a script of operations, each an op byte (mod 8) and a
# connection byte, then the op's own bytes (see the target).
def table_request(conn, type_index, params, stamped=True):
    out = bytes([2, conn, type_index, len(params)])
    for tag_index, data in params:
        out += bytes([tag_index, len(data)]) + data
    return out + bytes([1 if stamped else 0])


TABLE_JOIN_NORMAL = bytes([0, 0, 0, 0, 0, 1, 1, 0])
TABLE_RANK_GAME = (
    bytes([0, 0, 0, 2, 0, 1, 1, 2, 0, 2, 2, 2])
    + table_request(0, 4, [(9, u32(50)), (15, b"\x00")])
    + table_request(1, 3, [])
    + table_request(2, 3, [])
    + table_request(0, 3, [])
    + bytes([6, 1, 100, 120, 3, 7, 1, 2, 0, 1, 3, 0, 255])
)
TABLE = {
    "normal": TABLE_JOIN_NORMAL + bytes([6, 0, 100, 120, 3, 7, 0, 2, 0, 1, 3, 0, 20, 4, 1]),
    "rank": TABLE_RANK_GAME,
    "raw": TABLE_JOIN_NORMAL + bytes([1, 0, len(EXAMPLE)]) + EXAMPLE,
}


def write(target, seeds):
    folder = os.path.join(ROOT, target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)

# fuzz_server_dispatch: a script of steps, each an op byte: op & 3 = 0 raw
# bytes (count/4 follows), 1 or 2 a request (2: with a token), 3 a close;
# op >> 6 picks the connection, op & 8 the registration port. A request is a
# type index, a parameter count, then per parameter a tag index, a length and
# the bytes, and (op 2) a token index (0 revoked, 1 and 2 live, 3 made up).
DISPATCH_TYPES = [0, 2, 24, 5, 8, 12, 14, 16, 18, 20, 22, 34, 36, 38, 64, 66, 69, 80,
                  160, 178, 181, 183, 197, 199, 204, 248, 4, 98, 180, 242, 206, 9999]
DISPATCH_TAGS = [256, 257, 258, 259, 260, 261, 262, 271, 272, 275, 276, 283, 284, 287,
                 296, 299, 300, 301, 319, 329, 332, 343, 363, 366, 374]


def dispatch_request(msg_type, params, token=1):
    out = bytes([2, DISPATCH_TYPES.index(msg_type), len(params)])
    for tag, value in params:
        out += bytes([DISPATCH_TAGS.index(tag), len(value)]) + value
    return out + bytes([token])


DISPATCH = {
    "lobby": dispatch_request(20, []) + dispatch_request(18, [])
    + dispatch_request(197, [(300, b"\x00"), (299, b"\x00\x00")])
    + dispatch_request(204, [(300, b"\x00"), (299, b"\x00\x00"), (301, b"\x00")]),
    "shop": dispatch_request(34, [(275, b"\x66\x00"), (276, b"\x01\x00"), (271, b"\x01\x00"), (319, b"\x01\x00")])
    + dispatch_request(16, [(271, b"1")]) + dispatch_request(36, [(275, b"102"), (276, b"1"), (271, b"1")]),
    "money": dispatch_request(181, [(332, b"FISHGIFT01")]) + dispatch_request(178, [(259, b"dev")])
    + dispatch_request(160, [(283, b"VMS"), (284, b"500000000000"), (258, b"70000000000000")]),
    "raw": bytes([0, 4]) + EXAMPLE,
}


# The file parsers: the shipped files, small well-formed ones and near misses.
ASSETS = os.path.join(os.path.dirname(ROOT), "..", "assets")


def shipped(name):
    with open(os.path.join(ASSETS, name), "rb") as f:
        return f.read()


def fnv1a64(data):
    value = 0xCBF29CE484222325
    for byte in data:
        value = ((value ^ byte) * 0x100000001B3) % (1 << 64)
    return value


def settings_file(entry_lines):
    body = b"".join(line + b"\n" for line in entry_lines)
    end = b"end %d %016x\n" % (len(entry_lines), fnv1a64(body))
    return b"fishtable-settings 1\n" + body + end


SETTINGS = {
    "empty": settings_file([]),
    "progress": settings_file([b"key-money-game=417", b"key-so-game=0", b"key-sound=1"]),
    "escapes": settings_file([b"a\\=b=c\\nd\\t\\x01", b"\xc3\xa9t\xc3\xa9=\\\\"]),
    "bad-hash": settings_file([b"key=1"])[:-3] + b"00\n",
}

PATH_FILE = {
    "one-body": b'{"rigidBodies":[{"name":"map1","origin":{"x":0,"y":0},"polygons":[[{"x":0,"y":0},'
    b'{"x":1,"y":0},{"x":0.5,"y":1}]],"circles":[],"shapes":[{"type":"POLYGON","vertices":'
    b'[{"x":-0.1,"y":0.1},{"x":1.1,"y":0.2}]}]}]}',
    "deep": b"[" * 40 + b"]" * 40,
    "not-numbers": b'{"rigidBodies":[{"name":"map2","shapes":[{"vertices":[{"x":"a","y":null}]}]}]}',
    "shipped": shipped("map-fish")[:4096],
}

STRING_XML = {
    "small": b'<?xml version="1.0" encoding="utf-8"?>\n<resources>\n<string name="notice">Notice</string>\n'
    b'<string name="quickchat_1">Hi %s</string>\n<string name="">empty</string>\n</resources>\n',
    "no-root": b"<!-- nothing -->",
    "unclosed": b"<resources><string name=\"notice\">Notice",
    "shipped": shipped("string.xml")[:8192],
}

GAME_CONF = {
    "shipped": shipped("config/game.conf"),
    "bad-values": b"server.game_port = 99999\nserver.host =\nlogin.client_key = short\nunknown.key = 1\n"
    b"net.connect_timeout = -3\nproduct.title = \xff\xfe\n= no key\n",
    "comments": b"# only a comment\n\n   \n# another\r\nserver.game_port=1235 # trailing\n",
}


if __name__ == "__main__":
    assert EXAMPLE == message(80, [(271, b"\x01")])
    write("fuzz_net_get_message", GET_MESSAGE)
    write("fuzz_net_frame_decoder", FRAME_DECODER)
    write("fuzz_net_records", RECORDS)
    write("fuzz_server_table", TABLE)
    write("fuzz_server_dispatch", DISPATCH)
    write("fuzz_engine_settings", SETTINGS)
    write("fuzz_play_path_file", PATH_FILE)
    write("fuzz_shell_string_xml", STRING_XML)
    write("fuzz_shell_game_config", GAME_CONF)
