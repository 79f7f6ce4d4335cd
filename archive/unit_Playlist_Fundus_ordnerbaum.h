#pragma once
// The folder trees for sorting registrations are made by the data library (files/folder_trees.h);
// the windows that offer them include this header.
#include "files/folder_trees.h"
