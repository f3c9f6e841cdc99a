// The framework library's translation units live beside this one; this unit keeps the library non-empty
// while it is header-only.
