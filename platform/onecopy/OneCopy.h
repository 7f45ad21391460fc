// One copy of a program per suite: an exclusive flock on a file in the
// suite's runtime folder, held while the program lives. The kernel drops the
// lock when the program ends, however it ends, so a crashed program never
// keeps the next one out. The lock's descriptor is close-on-exec: programs
// started from ours do not hold it.
#pragma once

#include <string>
#include <string_view>

namespace quill::onecopy {

enum class Claim {
  kFirst,           // this program is the suite's one copy now
  kAlreadyRunning,  // another live program holds the claim
  kFailed,          // the runtime folder or the lock file could not be used
};

class OneCopy {
 public:
  // Tries at once, without waiting, to become the one copy of `program`
  // (a short name such as "qdeck") in the current suite.
  explicit OneCopy(std::string_view program);
  ~OneCopy();  // gives the claim up
  OneCopy(const OneCopy&) = delete;
  OneCopy& operator=(const OneCopy&) = delete;

  Claim claim() const { return claim_; }
  bool first() const { return claim_ == Claim::kFirst; }
  // Why the claim failed (kFailed); empty otherwise.
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  Claim claim_ = Claim::kFailed;
  std::string error_;
};

// The claim for the rest of the program's life: the first call tries, later
// calls for the same program answer the same. `error`, when given, says why a
// claim failed.
Claim ClaimForProgramLife(std::string_view program, std::string* error = nullptr);

}  // namespace quill::onecopy
