// The datagram that carries one message between programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quill::user {

enum class PacketKind : uint8_t {
  kPost = 1,     // posted message, no answer
  kSend = 2,     // sent message, answered with kReply
  kReply = 3,    // answer to kSend or kQuery
  kRequest = 4,  // owner-side request on a window, no answer
  kQuery = 5,    // owner-side question on a window, answered with kReply
};

// Owner-side operations (the msg field of kRequest / kQuery).
enum class WindowOp : uint16_t {
  kBringToTop = 1,
  kRestore = 2,
  kIsIconic = 3,
  kMove = 4,
};

#pragma pack(push, 1)
struct Packet {
  uint32_t magic;
  uint8_t version;
  uint8_t kind;
  uint16_t hwnd;    // target window
  uint16_t msg;
  uint16_t wparam;
  uint32_t lparam;
  uint16_t sender;  // sender's window, 0 when it has none
  uint16_t reserved;
  uint32_t serial;  // matches a reply to its kSend / kQuery
  int32_t result;   // kReply only
  int16_t rect[4];  // kMove: left, top, width, height
};
#pragma pack(pop)
static_assert(sizeof(Packet) == 36);
static_assert(offsetof(Packet, lparam) == 12);
static_assert(offsetof(Packet, serial) == 20);
static_assert(offsetof(Packet, rect) == 28);

inline constexpr uint32_t kPacketMagic = 0x52535551;  // "QUSR"
inline constexpr uint8_t kPacketVersion = 1;

Packet MakePacket(PacketKind kind, uint16_t hwnd, uint16_t msg, uint16_t wparam, uint32_t lparam,
                  uint16_t sender);

// The packet in `data`, or nullopt when it is not a well-formed packet
// (wrong size, magic, version or kind, a zero window, set reserved bits).
std::optional<Packet> ParsePacket(const void* data, size_t size);

}  // namespace quill::user
