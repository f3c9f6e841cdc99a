// The base of every table record. A record type derives from Record, has a public parameterless
// constructor (the binary reader and the sheet loader create each record through it) and is
// registered with `.Base<Tessel::Data::Record>()`.
#pragma once

namespace Runtime {
class Assembly;
}

namespace Tessel::Data {

class Record {
public:
    // A column whose name starts with one of these still binds to its member: the character is
    // dropped first (a comment column, a localised column).
    static constexpr char16_t PrefixComment = u'#';
    static constexpr char16_t PrefixL10n = u'@';

    virtual ~Record() = 0;

protected:
    Record() = default;
    Record(const Record&) = default;
    Record& operator=(const Record&) = default;
};

inline Record::~Record() = default;

// The data layer's module init: registers the "Tessel.Data" assembly with Record and the key
// interfaces, after the framework's own init. Later calls do nothing; every operation of the layer
// calls it first, so records registered against Record find it defined.
void InitData();

// The assembly "Tessel.Data", registered on the first call.
const Runtime::Assembly& DataAssembly();

}  // namespace Tessel::Data
