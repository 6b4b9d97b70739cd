// The program that carries the test programs' precompiled headers (cmake/suite.cmake): no tests of its own.
