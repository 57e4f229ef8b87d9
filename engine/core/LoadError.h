// The error a content file raises: names the file, the object path and the problem.
#pragma once
#include <stdexcept>
#include <string>

namespace engine {

class LoadError : public std::runtime_error {
 public:
  LoadError(std::string file, std::string objectPath, std::string problem)
      : std::runtime_error(compose(file, objectPath, problem)),
        file_(std::move(file)),
        objectPath_(std::move(objectPath)),
        problem_(std::move(problem)) {}
  const std::string& file() const { return file_; }
  const std::string& objectPath() const { return objectPath_; }
  const std::string& problem() const { return problem_; }

 private:
  static std::string compose(const std::string& f, const std::string& o, const std::string& p) {
    return f + ": " + (o.empty() ? std::string("(file)") : o) + ": " + p;
  }
  std::string file_, objectPath_, problem_;
};

}  // namespace engine
