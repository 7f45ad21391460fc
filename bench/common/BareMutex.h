// The baseline of the lock benchmarks: a bare lock and unlock of an
// uncontended process-shared robust mutex in a shared page.
#pragma once

#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sys/mman.h>

#include <cstdlib>

namespace quill::bench {

// One mutex for the whole run, made on first use.
inline pthread_mutex_t* SharedRobustMutex() {
  static pthread_mutex_t* m = [] {
    void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) std::abort();
    auto* mutex = static_cast<pthread_mutex_t*>(page);
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    return mutex;
  }();
  return m;
}

// The benchmark's loop: lock and unlock, nothing between.
inline void BareLockUnlock(benchmark::State& state) {
  pthread_mutex_t* m = SharedRobustMutex();
  for (auto _ : state) {
    pthread_mutex_lock(m);
    benchmark::ClobberMemory();
    pthread_mutex_unlock(m);
  }
}

}  // namespace quill::bench
