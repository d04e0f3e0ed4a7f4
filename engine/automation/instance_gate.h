// The gate between the office scopes of an application whose every creation may hand back one
// running instance (PowerPoint registers as a single-instance application): no scope of this program
// decides to quit that instance while another is between creating it and having its document open
// in it, so the quitting scope sees every presentation of the program's searches in the count.
//
// Any number of scopes may be opening at once; a scope that wants to quit waits until none is, and
// scopes that start opening meanwhile wait for it (so a stream of openings cannot starve it). Safe
// for concurrent use from any threads.
#pragma once

#include <condition_variable>
#include <mutex>

namespace tessalin {

class InstanceGate {
 public:
  // Held from the creation of an instance until its document is open (or the opening failed).
  class Opening {
   public:
    explicit Opening(InstanceGate& gate);
    ~Opening();
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;

   private:
    InstanceGate& gate_;
  };

  // Held from reading the instance's count of open documents until its Quit has returned.
  class Quitting {
   public:
    explicit Quitting(InstanceGate& gate);
    ~Quitting();
    Quitting(const Quitting&) = delete;
    Quitting& operator=(const Quitting&) = delete;

   private:
    InstanceGate& gate_;
  };

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int opening_ = 0;
  int waiting_to_quit_ = 0;
  bool quitting_ = false;
};

}  // namespace tessalin
