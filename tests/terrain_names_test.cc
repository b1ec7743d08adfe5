// Tests of the terrain_names table arrive with the table itself.
#include <gtest/gtest.h>
