// Makes one call of operator new fail. Only a test that links this has its operator replaced.
#pragma once

namespace zd::test {

// While it lives, the program's allocation of that number fails; the first is 1.
class FailingAllocation {
 public:
  explicit FailingAllocation(int number);
  FailingAllocation(const FailingAllocation&) = delete;
  ~FailingAllocation();
};

}  // namespace zd::test
