// A second program for the message tests.
//
//   user_peer LOG answer     registers a window, writes its handle to LOG.ready,
//                            logs every message to LOG and obeys the commands below
//   user_peer LOG hang       registers a window and never reads its messages
//   user_peer LOG sleep5     as answer, after sleeping 5 s first
//   user_peer LOG die        as answer, but ends without answering a sent message
//   user_peer - rawsend PATH HEX   sends the bytes HEX to the socket PATH
//
// Commands (msg): 1 quit; 3 unregister the window; 107 the same after 300 ms; 4 iconic := wParam;
// 100 post msg wParam to window lParam; 101 ask IsIconic(lParam) and post the
// answer back as msg 12; 102 MoveWindow(lParam, 10, 20, 300, 200);
// 103 OpenIcon(lParam); 104 BringWindowToTop(lParam);
// 105 SendMessage(lParam, wParam) and log the answer; 106 post 21, 22, 23 to lParam.
// A sent message is answered with wParam + 1.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/user/Messages.h"

using namespace quill::user;

namespace {

int log_fd = -1;
bool iconic = false;
bool die_on_send = false;
bool quit = false;
Hwnd own = 0;

void Log(const std::string& line) {
  std::string l = line + "\n";
  (void)!write(log_fd, l.data(), l.size());
}

int32_t Handle(const Message& m) {
  Log("msg " + std::to_string(m.msg) + " " + std::to_string(m.wParam) + " " + std::to_string(m.lParam) + " " +
      std::to_string(m.sender) + " " + (m.sent ? "sent" : "posted") + " " + std::to_string(m.pid));
  if (m.sent && die_on_send) _exit(7);
  Hwnd target = static_cast<Hwnd>(m.lParam & 0xFFFF);
  switch (m.msg) {
    case 1: quit = true; break;
    case 3: UnregisterWindow(own); break;
    case 107:
      usleep(300000);
      UnregisterWindow(own);
      break;
    case 4: iconic = m.wParam != 0; break;
    case 100: PostMessage(target, m.wParam, 0, 0); break;
    case 101: PostMessage(target, 12, IsIconic(target) ? 1 : 0, 0); break;
    case 102: MoveWindow(target, 10, 20, 300, 200, true); break;
    case 103: OpenIcon(target); break;
    case 104: BringWindowToTop(target); break;
    case 106:
      for (uint16_t code : {21, 22, 23}) PostMessage(target, code, 0, 0);
      break;
    case 105: {
      SendResult r = SendMessage(target, m.wParam, 0, 0, std::chrono::milliseconds(5000));
      Log("answer " + std::to_string(static_cast<int>(r.status)) + " " + std::to_string(r.result));
      break;
    }
    default: break;
  }
  return m.wParam + 1;
}

int RawSend(const char* path, const char* hex) {
  std::string bytes;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) bytes.push_back(static_cast<char>(std::strtol(std::string(hex + i, 2).c_str(), nullptr, 16)));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path, sizeof addr.sun_path - 1);
  int s = socket(AF_UNIX, SOCK_DGRAM, 0);
  if (sendto(s, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0) {
    std::perror("sendto");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string mode = argv[2];
  if (mode == "rawsend") return argc == 5 ? RawSend(argv[3], argv[4]) : 2;
  log_fd = open(argv[1], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (log_fd < 0) return 2;
  die_on_send = mode == "die";
  std::string error;
  own = RegisterWindow(Handle, &error);
  if (own == 0) {
    Log("error " + error);
    return 3;
  }
  WindowOps ops;
  ops.bringToTop = [] { Log("op top"); };
  ops.restore = [] { Log("op restore"); };
  ops.isIconic = [] { return iconic; };
  ops.move = [](int l, int t, int w, int h, bool repaint) {
    Log("op move " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(w) + " " + std::to_string(h) +
        (repaint ? " repaint" : ""));
  };
  SetWindowOps(own, ops);
  std::string ready = std::string(argv[1]) + ".ready";
  std::string tmp = ready + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "w");
  std::fprintf(f, "%u\n", own);
  std::fclose(f);
  std::rename(tmp.c_str(), ready.c_str());
  if (mode == "hang") {
    for (;;) pause();
  }
  if (mode == "sleep5") sleep(5);
  while (!quit) {
    pollfd p{EventFd(), POLLIN, 0};
    poll(&p, 1, 1000);
    Dispatch();
  }
  return 0;
}
