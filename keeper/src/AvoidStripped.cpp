/*
 * Gives the two keep-list operations empty bodies, so KeepLists.cpp has addresses to list.
 */
#include "keeper/AvoidStripped.h"

void AvoidStripped::GenericType() {}

void AvoidStripped::RefMethods() {}
