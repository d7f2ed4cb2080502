// Built against an installed libveltrix with find_package(Veltrix): repairs standard input to
// standard output and names the verdict and the chain on standard error.
#include <veltrix/veltrix.hpp>

#include <iostream>
#include <iterator>
#include <string>

int main() {
  const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  try {
    const veltrix::Result r = veltrix::Repair(input);
    std::cout << r.output;
    std::cerr << veltrix::Version() << " " << veltrix::VerdictName(r.verdict) << " " << r.variant << "\n";
  } catch (const veltrix::Error& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
