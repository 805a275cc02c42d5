// The root of the iterators. Its own More answers false; Reset and Advance do
// nothing.
#pragma once

class VIterator {
public:
    virtual ~VIterator() = default;
    virtual bool More();
    virtual void Reset();
    virtual void Advance();
};
