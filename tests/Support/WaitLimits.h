#pragma once
// Tests of calls that would wait for good: they fail instead of holding up the suite.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

// Runs Call on a thread of its own and answers whether it returned within
// Limit. A call that has not is then released by Release, called until the
// call returns, so that a call that would wait for good fails the test
// instead of holding up the suite. What Call raises is raised here.
template <typename TCall>
bool FinishesWithin(std::chrono::seconds Limit, TCall&& Call, const std::function<void()>& Release) {
  std::promise<void> Done;
  std::future<void> Ended = Done.get_future();
  std::thread Runner([&] {
    try {
      Call();
      Done.set_value();
    } catch (...) {
      Done.set_exception(std::current_exception());
    }
  });
  const bool InTime = Ended.wait_for(Limit) == std::future_status::ready;
  while (Ended.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) Release();
  Runner.join();
  Ended.get();
  return InTime;
}

// Opens each named pipe for reading and writing and closes it again: one
// waiting in its open for the other side goes on, and meets the pipe's end.
inline void ReleasePipes(const std::vector<std::string>& Pipes) {
  for (const std::string& Pipe : Pipes) {
    const int Reader = ::open(Pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int Writer = ::open(Pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (Writer >= 0) ::close(Writer);
    if (Reader >= 0) ::close(Reader);
  }
}
