// The live-link wire protocol between the live-link library and a renderer instance, over TCP on
// the loopback address.
//
// Every connection starts with one request line from the library:
//   "ORBENZA-LIVE/1 INFO\n"             the instance's description
//   "ORBENZA-LIVE/1 SCENE-XML\n"        the instance's current scene
//   "ORBENZA-LIVE/1 LINK <a> <b> <c>\n" a link request with three unsigned 64-bit numbers
//   "ORBENZA-LIVE/1 SCENE <id> <mode>\n" a scene stream follows
// The instance answers every request with a reply: a header line "ORBENZA-LIVE/1 OK <length>\n"
// or "ORBENZA-LIVE/1 ERROR <length>\n" and <length> bytes of payload. INFO answers with an XML
// element holding "version_major", "version_minor", "process_id" and "livelink_port";
// SCENE-XML with the scene's XML text; LINK and SCENE with an empty OK (SCENE: ready to read).
// After the SCENE reply the library sends the scene text, the text that the file writer
// produces, in chunks: a 4-byte little-endian length and that many bytes. A chunk of length 0 ends
// the scene; the instance then answers with a second reply (OK: the scene was read; ERROR: the
// message says why it was rejected) and closes. A connection that ends before the empty chunk is
// an incomplete scene, which the instance discards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace live {

constexpr const char* kProtocolMagic = "ORBENZA-LIVE/1";

// A request or reply header line is never longer than this, line feed included.
constexpr std::size_t kMaxLineLength = 256;
// No reply payload and no chunk may be larger than this.
constexpr std::uint32_t kMaxPayload = 16u * 1024u * 1024u;

// Bounds of every wait of the library, in milliseconds.
constexpr int kConnectTimeoutMs = 1000;
constexpr int kReplyTimeoutMs = 2000;
constexpr int kSendTimeoutMs = 2000;
constexpr int kVerdictTimeoutMs = 5000;

// "ORBENZA-LIVE/1 <command>\n".
std::string request_line(const std::string& command);

struct ReplyHeader {
  bool ok = false;
  std::uint32_t length = 0;
};

// Parses a header line without its line feed; nothing for anything that is not a reply of this
// protocol, or whose length is above kMaxPayload.
std::optional<ReplyHeader> parse_reply_header(const std::string& line);

// "ORBENZA-LIVE/1 OK <length>\n" or "... ERROR <length>\n".
std::string reply_header(bool ok, std::uint32_t length);

// Collects the bytes of one reply as they arrive.
class ReplyReader {
 public:
  // Takes the next received bytes. False once the bytes cannot be a reply of this protocol (no
  // header line within kMaxLineLength, a bad header) or carry more than the one reply; the
  // reader then stays failed.
  bool feed(const char* data, std::size_t size);
  bool complete() const { return header_.has_value() && payload_.size() == header_->length; }
  bool failed() const { return failed_; }
  bool ok() const { return header_.has_value() && header_->ok; }
  const std::string& payload() const { return payload_; }

 private:
  std::string line_;
  std::optional<ReplyHeader> header_;
  std::string payload_;
  bool failed_ = false;
};

// The 4-byte little-endian length that precedes a chunk.
void encode_chunk_length(std::uint32_t length, unsigned char out[4]);
std::uint32_t decode_chunk_length(const unsigned char in[4]);

}  // namespace live
