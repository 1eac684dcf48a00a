#pragma once

#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>

// Runs work(from, to) over [0, count): in two halves at once when there are two cores and at
// least `minimum` items to share, else in one call. The halves must not touch the same data.
// An exception from either is rethrown, the first half's first, so that the error reported
// is the one a single pass would have met first.
template <class Work>
void InTwoHalves(std::size_t count, std::size_t minimum, Work &&work)
{
    if (count < minimum || std::thread::hardware_concurrency() < 2) {
        work(std::size_t(0), count);
        return;
    }
    const std::size_t half = count / 2;
    std::exception_ptr first, second;
    std::thread other;
    try {
        other = std::thread([&] {
            try {
                work(std::size_t(0), half);
            } catch (...) {
                first = std::current_exception();
            }
        });
    } catch (const std::system_error &) {
        work(std::size_t(0), count); // no thread to be had: one pass
        return;
    }
    try {
        work(half, count);
    } catch (...) {
        second = std::current_exception();
    }
    other.join();
    if (first)
        std::rethrow_exception(first);
    if (second)
        std::rethrow_exception(second);
}
