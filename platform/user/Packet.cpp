/*
 * Fills in packets for sending and admits received bytes only after a chain of checks, so code
 * behind ParsePacket can rely on size, kind and window number.
 */
#include "platform/user/Packet.h"

#include <cstring>

namespace quill::user {

Packet MakePacket(PacketKind kind, uint16_t hwnd, uint16_t msg, uint16_t wparam, uint32_t lparam,
                  uint16_t sender) {
  // The braces zero what has no parameter: ParsePacket refuses a reserved field that isn't 0, and
  // serial, result and rect stay 0 until the caller sets them.
  Packet p{};
  p.magic = kPacketMagic;
  p.version = kPacketVersion;
  p.kind = static_cast<uint8_t>(kind);
  p.hwnd = hwnd;
  p.msg = msg;
  p.wparam = wparam;
  p.lparam = lparam;
  p.sender = sender;
  return p;
}

std::optional<Packet> ParsePacket(const void* data, size_t size) {
  if (size != sizeof(Packet)) return std::nullopt;
  Packet p;
  std::memcpy(&p, data, sizeof p);
  if (p.magic != kPacketMagic || p.version != kPacketVersion || p.reserved != 0) return std::nullopt;
  if (p.kind < static_cast<uint8_t>(PacketKind::kPost) || p.kind > static_cast<uint8_t>(PacketKind::kQuery))
    return std::nullopt;
  if (p.hwnd == 0) return std::nullopt;
  auto kind = static_cast<PacketKind>(p.kind);
  if (kind == PacketKind::kRequest || kind == PacketKind::kQuery) {
    if (p.msg < static_cast<uint16_t>(WindowOp::kBringToTop) || p.msg > static_cast<uint16_t>(WindowOp::kMove))
      return std::nullopt;
    // Only kIsIconic may come as kQuery: a kMove in a kQuery compares false with true and is
    // refused.
    bool is_query = p.msg == static_cast<uint16_t>(WindowOp::kIsIconic);
    if (is_query != (kind == PacketKind::kQuery)) return std::nullopt;
  }
  return p;
}

}  // namespace quill::user
