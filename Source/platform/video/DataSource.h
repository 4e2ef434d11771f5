#pragma once
// Where a clip's file comes from. The kit reads it from the clip's worker
// thread after the clip is made, and from the calling thread while it is
// made; one thread at a time. The clip owns its source.
#include <string>

namespace zu::platform::video {

class CDataSource
{
public:
    virtual ~CDataSource() = default;

    // Copies up to `bytes` bytes from the read position to `destination`
    // and advances; the number copied, 0 at the end (or for bytes <= 0).
    virtual int Read(void* destination, int bytes) = 0;
    // Positions beyond the end read nothing.
    virtual void Seek(unsigned long position) = 0;
    virtual unsigned long Size() const = 0;
    virtual unsigned long Tell() const = 0;
    // A short name of the kind of source, for messages.
    virtual std::string Describe() const = 0;
};

} // namespace zu::platform::video
