// Progress reporting: the export loop calls a Pell::Callback with a percentage; the
// progress bar is the listener the export run binds to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace Pell {

class Callback {
public:
    virtual ~Callback() = default;
    virtual void Call(std::int32_t value) = 0;

    // Callbacks live on the utility library's heap.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block);
};

template <typename Listener>
class ClassCallback : public Callback {
public:
    using Member = void (Listener::*)(std::int32_t);
    ClassCallback(Listener* object, Member member) : object_(object), member_(member) {}
    void Call(std::int32_t value) override { (object_->*member_)(value); }

private:
    Listener* object_;
    Member member_;
};

} // namespace Pell

// The 40-cell bar, redrawn in place on one line whenever the shown percentage grows.
class Progress {
public:
    void Update(std::int32_t value);
};

// The percentage last drawn; -1 so that the first report, even of 0, is drawn.
extern std::int32_t LastPercent;
// The process-wide progress listener; null when there is none.
extern Pell::Callback* ProgressCallback;
