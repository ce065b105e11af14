// An HTTP answer as a server may send it, in pieces of the sizes the first byte picks: the head (status
// line, Content-Length, Location with bare-LF or CR LF lines), the body framing, and the redirect target the
// client would request next.
#include <algorithm>

#include "fuzz_input.h"
#include "online/http_response.h"

namespace {

// What the client would put on the request line and the Host line of the redirect's request.
void FollowRedirect(const std::string& location) {
  const online::HttpUrl base = online::ParseHttpUrl("http://127.0.0.1:8080/dir/page.php?a=1");
  const std::string next = online::ResolveRedirect(base, location);
  const online::HttpUrl url = online::ParseHttpUrl(next);
  FUZZ_EXPECT(!url.host.empty() && url.port != 0 && !url.path.empty() && url.path[0] == '/');
  for (unsigned char c : url.host) FUZZ_EXPECT(c > 0x20 && c < 0x7F);
  for (unsigned char c : online::RequestTarget(url.path)) FUZZ_EXPECT(c > 0x20 && c < 0x7F);
  // From an https address every target the client follows stays on https.
  try {
    const std::string secure =
        online::ResolveRedirect(online::ParseHttpUrl("https://127.0.0.1/dir/page.php"), location);
    FUZZ_EXPECT(online::ParseHttpUrl(secure).secure);
  } catch (const online::HttpError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::size_t piece = 1 + input.Byte() % 64;
  const std::string answer = input.Rest();
  online::HttpResponseReader reader;
  try {
    bool complete = false;
    for (std::size_t at = 0; at < answer.size() && !complete; at += piece)
      complete = reader.Add(answer.data() + at, std::min(piece, answer.size() - at));
    if (!complete) reader.Closed("Connection closed gracefully.");
    FUZZ_EXPECT(reader.HeadComplete());
    const online::HttpResponseHead& head = reader.Head();
    FUZZ_EXPECT(head.status >= 0 && head.status <= 999);
    FUZZ_EXPECT(head.contentLength <= static_cast<long long>(online::HttpMaxBodyBytes));
    if (head.IsRedirect() && !head.location.empty()) {
      FollowRedirect(head.location);
    } else {
      const long long announced = head.contentLength;
      const std::string body = reader.TakeBody();
      FUZZ_EXPECT(announced < 0 || body.size() == static_cast<std::size_t>(announced));
      FUZZ_EXPECT(body.size() <= answer.size());
    }
  } catch (const online::HttpError& error) {
    FUZZ_EXPECT(error.what()[0] != '\0');
  }
  return 0;
}
