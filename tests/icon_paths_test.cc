// Tests of the icon_paths table arrive with the table itself.
#include <gtest/gtest.h>
