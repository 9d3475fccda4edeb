#include "liveprotocol.h"

#include <cstdlib>

namespace live {

std::string request_line(const std::string& command) { return std::string(kProtocolMagic) + " " + command + "\n"; }

std::optional<ReplyHeader> parse_reply_header(const std::string& line) {
  const std::string ok_prefix = std::string(kProtocolMagic) + " OK ";
  const std::string error_prefix = std::string(kProtocolMagic) + " ERROR ";
  ReplyHeader header;
  std::string number;
  if (line.compare(0, ok_prefix.size(), ok_prefix) == 0) {
    header.ok = true;
    number = line.substr(ok_prefix.size());
  } else if (line.compare(0, error_prefix.size(), error_prefix) == 0) {
    number = line.substr(error_prefix.size());
  } else {
    return std::nullopt;
  }
  // Ten digits always fit in unsigned long long, so strtoull cannot overflow before the
  // kMaxPayload check. The digit loop rejects the signs and blanks that strtoull would accept.
  if (number.empty() || number.size() > 10) return std::nullopt;
  for (char c : number) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const unsigned long long length = std::strtoull(number.c_str(), nullptr, 10);
  if (length > kMaxPayload) return std::nullopt;
  header.length = static_cast<std::uint32_t>(length);
  return header;
}

std::string reply_header(bool ok, std::uint32_t length) {
  return std::string(kProtocolMagic) + (ok ? " OK " : " ERROR ") + std::to_string(length) + "\n";
}

bool ReplyReader::feed(const char* data, std::size_t size) {
  if (failed_) return false;
  std::size_t used = 0;
  while (!header_ && used < size) {
    const char c = data[used++];
    if (c == '\n') {
      header_ = parse_reply_header(line_);
      if (!header_) failed_ = true;
      if (failed_) return false;
    } else if (line_.size() + 1 >= kMaxLineLength) {
      // With 255 characters held only a line feed may follow, which makes 256 in all.
      failed_ = true;
      return false;
    } else {
      line_.push_back(c);
    }
  }
  const std::size_t rest = size - used;
  if (rest == 0) return true;
  // A header exists here, since without one the loop would have used up every byte. The payload
  // never exceeds the length, so the unsigned subtraction cannot wrap.
  if (rest > header_->length - payload_.size()) {
    failed_ = true;
    return false;
  }
  payload_.append(data + used, rest);
  return true;
}

// Lowest byte first whatever the host's byte order: 65536 gives 0, 0, 1, 0.
void encode_chunk_length(std::uint32_t length, unsigned char out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(length >> (8 * i));
}

std::uint32_t decode_chunk_length(const unsigned char in[4]) {
  std::uint32_t length = 0;
  for (int i = 3; i >= 0; --i) length = (length << 8) | in[i];
  return length;
}

}  // namespace live
