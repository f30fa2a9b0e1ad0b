/*
 * Drops the program name and returns the result of services::Main as exit status.
 */
#include "services/ServicesCommand.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
  return services::Main(std::vector<std::string>(argv + 1, argv + argc));
}
