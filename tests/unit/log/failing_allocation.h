#pragma once
// Makes operator new fail for a while, to show what the logger does without memory.

namespace media {

// While alive, the first `allowed` allocations succeed and every later one throws std::bad_alloc.
class FailingAllocation {
public:
    explicit FailingAllocation(int allowed = 0);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
};

}  // namespace media
