// Tests of the object_catalogue table arrive with the table itself.
#include <gtest/gtest.h>
