// The runtime description of MultiDictionary: a dictionary from K to the list of V, whose generic
// arguments are K and V. Through the untyped dictionary interface each key maps to its whole list.
// MultiDictionary.h includes this header, so the description is seen wherever the type is.
#pragma once

#include "runtime/TypeOf.h"
#include "tessel/Foundation.h"
#include "tessel/MultiDictionary.h"

template <class K, class V>
struct Runtime::TypeDescriber<Tessel::MultiDictionary<K, V>> {
    static void Describe(TypeSetup& setup) {
        DescribeDictionary<Tessel::MultiDictionary<K, V>>(setup, "MultiDictionary", {&TypeOf<K>(), &TypeOf<V>()});
        setup.Assembly(&Tessel::FoundationAssembly());
    }
};
