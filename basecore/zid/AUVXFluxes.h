// Flux densities I, Q, U, V per IF from the flux columns of a table.
#pragma once

class AUVXTable;

class AUVXFluxes {
public:
  AUVXFluxes() = default;
  // The fluxes of the table's last row; none when it has no flux column or its columns do
  // not fit its rows.
  explicit AUVXFluxes(const AUVXTable& table);
  AUVXFluxes(const AUVXFluxes& o);
  AUVXFluxes& operator=(const AUVXFluxes& o);
  virtual ~AUVXFluxes();

  int count() const { return n_; }
  const float* IFlux() const { return i_; }
  const float* QFlux() const { return q_; }
  const float* UFlux() const { return u_; }
  const float* VFlux() const { return v_; }

private:
  void release();
  int allocate(int n);

  int n_ = 0;
  float* i_ = nullptr;
  float* q_ = nullptr;
  float* u_ = nullptr;
  float* v_ = nullptr;
};
