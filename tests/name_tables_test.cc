// Tests of the name_tables table arrive with the table itself.
#include <gtest/gtest.h>
