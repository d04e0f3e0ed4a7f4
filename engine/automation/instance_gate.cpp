// Openings share the gate, a quitting scope has it alone and goes before openings that arrive later.
#include "engine/automation/instance_gate.h"

namespace tessalin {

InstanceGate::Opening::Opening(InstanceGate& gate) : gate_(gate) {
  std::unique_lock<std::mutex> lock(gate_.mutex_);
  gate_.changed_.wait(lock, [&] { return !gate_.quitting_ && gate_.waiting_to_quit_ == 0; });
  ++gate_.opening_;
}

InstanceGate::Opening::~Opening() {
  std::lock_guard<std::mutex> lock(gate_.mutex_);
  if (--gate_.opening_ == 0) gate_.changed_.notify_all();
}

InstanceGate::Quitting::Quitting(InstanceGate& gate) : gate_(gate) {
  std::unique_lock<std::mutex> lock(gate_.mutex_);
  ++gate_.waiting_to_quit_;
  gate_.changed_.wait(lock, [&] { return !gate_.quitting_ && gate_.opening_ == 0; });
  --gate_.waiting_to_quit_;
  gate_.quitting_ = true;
}

InstanceGate::Quitting::~Quitting() {
  std::lock_guard<std::mutex> lock(gate_.mutex_);
  gate_.quitting_ = false;
  gate_.changed_.notify_all();
}

}  // namespace tessalin
