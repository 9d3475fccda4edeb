// The resource compiler: reads a resource script in the Windows form and writes the C++ source
// of its tables. Usage: qelrc <script.rc> <output.cpp> [--depfile <file>] [-I <folder>]...
// A faulty script ends it with "file:line: error: expected ..." and exit status 1.
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "rc_error.h"
#include "rc_parser.h"
#include "rc_preprocessor.h"
#include "rc_writer.h"

namespace {

std::string DepfilePath(const std::string& path) {
  std::string out;
  for (const char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // Closing comes before the test because buffered text may reach the disk only now; a full disk
  // would otherwise go unnoticed.
  file.close();
  if (!file) {
    std::cerr << "qelrc: cannot write " << path << "\n";
    return false;
  }
  return true;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string script;
  std::string output;
  std::string depfile;
  std::vector<std::string> includes;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--depfile" && i + 1 < arguments.size()) {
      depfile = arguments[++i];
    } else if (argument == "-I" && i + 1 < arguments.size()) {
      includes.push_back(arguments[++i]);
    } else if (argument.rfind("-I", 0) == 0 && argument.size() > 2) {
      includes.push_back(argument.substr(2));
    } else if (script.empty()) {
      script = argument;
    } else if (output.empty()) {
      output = argument;
    } else {
      script.clear();
      break;
    }
  }
  if (script.empty() || output.empty()) {
    std::cerr << "usage: qelrc <script.rc> <output.cpp> [--depfile <file>] [-I <folder>]...\n";
    return 2;
  }
  try {
    qelrc::Preprocessor preprocessor(includes);
    const qelrc::ResourceScript tables = qelrc::ParseScript(preprocessor.Run(script));
    if (!WriteFile(output, qelrc::WriteTables(tables, BaseName(script)))) return 1;
    if (!depfile.empty()) {
      std::string rule = DepfilePath(output) + ":";
      for (const std::string& file : preprocessor.files()) rule += " " + DepfilePath(file);
      if (!WriteFile(depfile, rule + "\n")) return 1;
    }
  } catch (const qelrc::ScriptError& error) {
    std::cerr << error.what() << "\n";
    return 1;
  } catch (const std::exception& error) {
    // A script or header that opens but cannot be read (a folder, a read error).
    std::cerr << script << ": error: cannot read the script: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
