// The framework library's module init. The client calls InitFoundation once at start, on the main
// thread, like every module's init function; the text conversions also call it on their first use,
// so a caller that forgets it still converts by the framework's rules.
#pragma once

namespace Runtime {
class Assembly;
}

namespace Tessel {

// Registers the framework's assembly, fills the text conversion's built-in parsers and hands the
// runtime's text parser slots and hooks to the framework's conversion (the path a member set from
// text takes). Later calls do nothing.
void InitFoundation();

// The framework's assembly "Tessel.Foundation", to which its generic types (MultiDictionary) belong.
// Registered on the first call unless an assembly of that name is already loaded.
const Runtime::Assembly& FoundationAssembly();

}  // namespace Tessel
