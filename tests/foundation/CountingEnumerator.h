// An enumerator of 0, 1, 2... that counts how often a walk released it and can fail on a chosen step,
// for tests that check who drives and who releases an enumerator.
#pragma once

#include "tessel/Enumerator.h"

#include <stdexcept>

class CountingEnumerator : public Tessel::Enumerator<int> {
public:
    explicit CountingEnumerator(int length, int failOnStep = -1) : count(length), failingStep(failOnStep) {}

    bool MoveNext() override {
        if (steps++ == failingStep) throw std::runtime_error("step failed");
        if (next >= count) return false;
        current = next++;
        return true;
    }
    const int& Current() const override { return current; }
    void Release() noexcept override { ++releases; }

    int releases = 0;

private:
    int count;
    int failingStep;
    int steps = 0;
    int next = 0;
    int current = -1;
};
