// TcpClient::processData fed a stream cut into an arbitrary sequence of
// chunks, in listening or request mode: nothing may crash, leak or buffer
// past the cap. Input: byte 0 = mode (bit 0: listening) and the seed of the
// cuts, byte 1 = the largest chunk (1 + 5 * byte), then the stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "net/TcpClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool listening = (data[0] & 1) != 0;
    const size_t largest = 1 + 5 * size_t{data[1]};
    uint32_t cuts = 0x9E3779B9u ^ (uint32_t{data[0]} << 8) ^ data[1];
    const uint8_t* stream = data + 2;
    const size_t length = size - 2;

    TcpClient client;
    client.setDiagnostics(false);
    if (listening) client.startListener();
    for (size_t at = 0; at < length;) {
        cuts ^= cuts << 13;
        cuts ^= cuts >> 17;
        cuts ^= cuts << 5;
        const size_t chunk = std::min<size_t>(length - at, 1 + cuts % largest);
        client.processData(stream + at, chunk);
        at += chunk;
        if (client.bufferedBytes() > TcpClient::kMaxBufferedBytes) abort();
        MsgHeader* msg = nullptr;
        if (listening) {
            // Some messages stay queued: the destructor must free them.
            if (client.getMsgSize() > 8 && client.getMsgAutoResponse(msg)) FreeMsg(msg);
        } else if ((msg = client.getMsgResponse()) != nullptr) {
            FreeMsg(msg);
        }
    }
    return 0;
}
