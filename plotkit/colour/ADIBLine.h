// Line walkers on an ADIBase: one draws with width and dash pattern, one collects the x span of each row.
#pragma once
#include <cstdint>
#include <vector>

#include <foundation/Geometry.h>

class ADIBase;

class ADIBLine : public ALine {
public:
  explicit ADIBLine(ADIBase& dib);

protected:
  void Point(int x, int y) override;

private:
  ADIBase& dib_;
  uint32_t mask_;
  int before_, after_;  // square from x - before_ to x + after_
};

// Spans of rows firstRow to firstRow + rows - 1; points of other rows are ignored.
class ADIBLineBuff : public ALine {
public:
  ADIBLineBuff(int firstRow, int rows);
  int firstRow() const { return first_; }
  int rows() const { return (int)spans_.size(); }
  int minX(int row) const { return spans_[(size_t)(row - first_)].lo; }
  int maxX(int row) const { return spans_[(size_t)(row - first_)].hi; }

protected:
  void Point(int x, int y) override;

private:
  struct Span {
    int lo, hi;
  };
  int first_;
  std::vector<Span> spans_;
};
