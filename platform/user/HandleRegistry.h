// The suite's window handles: allocation, endpoints and liveness.
//
// Every window has a socket file <suite>.w<handle> in the runtime folder.
// The file <suite>.hwnd, locked with flock while it changes, holds the next
// handle to try and the owner's pid of every handle. Handles cycle through
// 1..65535 and skip live ones, so a freed handle comes back only after all
// others have been given out.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace quill::user {

using Hwnd = uint16_t;

// The socket path of a handle, or empty (with *error) when the runtime
// folder is refused.
std::string EndpointPath(Hwnd hwnd, std::string* error);

// The path of the reply socket of process `pid`.
std::string ReplyPath(pid_t pid, std::string* error);

// True while a process holds the socket of `hwnd` open.
bool EndpointIsLive(Hwnd hwnd);

// Allocates a handle and binds its socket (SOCK_DGRAM, non-blocking,
// close-on-exec); the socket is in *fd. 0 on failure, with *error.
// `taken(h)` tells handles that this process already holds.
Hwnd AllocateHandle(int* fd, bool (*taken)(Hwnd), std::string* error);

// Removes the socket file and the owner entry of a handle of this process.
void ReleaseHandle(Hwnd hwnd);

// The pid recorded for a handle, 0 when none.
pid_t HandleOwner(Hwnd hwnd);

// True when process `pid` holds a live window.
bool ProcessHasWindow(pid_t pid);

// The handle that the next allocation tries first (for tests).
Hwnd NextHandle();
void SetNextHandle(Hwnd hwnd);

}  // namespace quill::user
