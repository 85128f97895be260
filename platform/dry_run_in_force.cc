#include "platform/dry_run_in_force.h"

#include "platform/copy_sources.h"
#include "platform/drives/dry_run.h"

struct DryRunInForce::State {
  DryRun dryRun;
  ScopedDryRun use{dryRun};
};

DryRunInForce::DryRunInForce() : state_(std::make_unique<State>()) {}

DryRunInForce::~DryRunInForce() = default;

const std::vector<DryRunChange>& DryRunInForce::changes() const {
  return state_->dryRun.changes();
}

const std::string* DryRunInForce::bytesOf(const std::string& hostPath) {
  return state_->dryRun.bytesOf(hostPath);
}

const std::string* DryRunInForce::bytesAt(const char* dosPath) {
  const std::string hostPath = hostPathOf(dosPath);
  return hostPath.empty() ? nullptr : bytesOf(hostPath);
}

bool DryRunInForce::holdEmpty(const char* dosPath) {
  const std::string hostPath = hostPathOf(dosPath);
  if (hostPath.empty()) {
    return false;
  }
  state_->dryRun.holdEmpty(hostPath);
  return true;
}
