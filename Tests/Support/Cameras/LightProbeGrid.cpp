/*
 * Builds light-probe cells by plain geometry: a box of probes is cut into tetrahedra, each gets a
 * matrix that turns a position into weights, and cells are linked through the faces they share.
 * BuildLightProbeGrid fills the positions first because the matrices read them, and links last
 * because that needs the whole cell list. MakeOuterCellMatrix stands apart: it gives the
 * coefficients of an equation for how far a hull triangle must move along its rays to reach a
 * position.
 */
#include "Tests/Support/Cameras/LightProbeGrid.h"

#include <algorithm>
#include <array>
#include <map>

namespace
{
void SetRow(ProbeCellMatrix& matrix, int row, const Vector3f& v, float w)
{
    matrix.Get(row, 0) = v.x;
    matrix.Get(row, 1) = v.y;
    matrix.Get(row, 2) = v.z;
    matrix.Get(row, 3) = w;
}

float Det(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return Dot(a, Cross(b, c));
}
}

ProbeCellMatrix MakeInnerCellMatrix(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& p3)
{
    const Vector3f c0 = p0 - p3, c1 = p1 - p3, c2 = p2 - p3;
    const float det = Det(c0, c1, c2);
    ProbeCellMatrix matrix;
    // Row 0 dotted with c0 gives det / det = 1, and with c1 or c2 gives 0, so the three rows
    // invert the matrix of edges. The four points must not lie in one plane, where det is 0.
    SetRow(matrix, 0, Cross(c1, c2) * (1.0f / det), 0.0f);
    SetRow(matrix, 1, Cross(c2, c0) * (1.0f / det), 0.0f);
    SetRow(matrix, 2, Cross(c0, c1) * (1.0f / det), 0.0f);
    return matrix;
}

ProbeCellMatrix MakeOuterCellMatrix(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& r0, const Vector3f& r1,
    const Vector3f& r2, bool cubic)
{
    // det(A0 + t A1, B0 + t B1, (p - P0) - t R0) = 0: the moved triangle's plane holds p. Terms
    // with p - P0 are affine in p (n . p - n . P0), the others constant.
    const Vector3f a0 = p1 - p0, a1 = r1 - r0, b0 = p2 - p0, b1 = r2 - r0, c1 = -r0;
    // The digit in each name is its power of t: k3 goes with t^3, n2 and k2c with t^2, n1 and k1c
    // with t, n0 with the constant term. The c1 column brings a t of its own, so k2c needs just
    // one moving edge where n2 needs two.
    const float k3 = Det(a1, b1, c1);
    const Vector3f n2 = Cross(a1, b1);
    const float k2c = Det(a0, b1, c1) + Det(a1, b0, c1);
    const Vector3f n1 = Cross(a0, b1) + Cross(a1, b0);
    const float k1c = Det(a0, b0, c1);
    const Vector3f n0 = Cross(a0, b0);
    // Dividing by k3 makes the leading coefficient 1, which is why it needs no row. Pass cubic as
    // false when k3 is 0, as with three equal rays, where a1 and b1 vanish.
    const float scale = cubic ? 1.0f / k3 : 1.0f;
    ProbeCellMatrix matrix;
    SetRow(matrix, 0, n2 * scale, (k2c - Dot(n2, p0)) * scale);
    SetRow(matrix, 1, n1 * scale, (k1c - Dot(n1, p0)) * scale);
    SetRow(matrix, 2, n0 * scale, -Dot(n0, p0) * scale);
    return matrix;
}

void LinkTetrahedronNeighbors(dynamic_array<Tetrahedron>& cells)
{
    // Faces seen once so far: the sorted vertex indices lead to the cell and to the slot of the
    // vertex opposite the face.
    std::map<std::array<int32_t, 3>, std::pair<int32_t, int>> open;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        Tetrahedron& cell = cells[i];
        const int corners = cell.indices[3] < 0 ? 3 : 4;
        for (int k = 0; k < 4; ++k)
            cell.neighbors[k] = -1;
        for (int k = 0; k < corners; ++k)
        {
            std::array<int32_t, 3> face{};
            int n = 0;
            for (int c = 0; c < corners; ++c)
                if (c != k)
                    face[size_t(n++)] = cell.indices[c];
            if (corners == 3)
                continue;
            // Two cells may list a shared face in different orders; sorting gives both the same
            // key.
            std::sort(face.begin(), face.end());
            auto found = open.find(face);
            if (found == open.end())
            {
                open.emplace(face, std::make_pair(int32_t(i), k));
                continue;
            }
            cell.neighbors[k] = found->second.first;
            cells[size_t(found->second.first)].neighbors[found->second.second] = int32_t(i);
            open.erase(found);
        }
    }
}

void BuildLightProbeGrid(LightProbeData& data, const Vector3f& origin, const Vector3f& step, int nx, int ny, int nz)
{
    data.m_Positions.clear();
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                data.m_Positions.push_back(ProbeVector3(origin + Vector3f(step.x * float(i), step.y * float(j), step.z * float(k))));
    auto index = [nx, ny](int i, int j, int k) { return int32_t(i + nx * (j + ny * k)); };
    // Each order of the axes is a walk from a cube's low corner to the opposite one, and its four
    // stops form a tetrahedron. In a 2 x 2 x 2 grid {0, 1, 2} visits probes 0, 1, 3, 7 and {0, 2,
    // 1} visits 0, 1, 5, 7. They share face 0, 1, 7 and so become each other's neighbors[2].
    static const int kPermutations[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    dynamic_array<Tetrahedron>& cells = data.m_Tetrahedralization.m_Tetrahedra;
    cells.clear();
    for (int k = 0; k + 1 < nz; ++k)
        for (int j = 0; j + 1 < ny; ++j)
            for (int i = 0; i + 1 < nx; ++i)
                for (const auto& order : kPermutations)
                {
                    int corner[3] = {0, 0, 0};
                    Tetrahedron cell;
                    cell.indices[0] = index(i, j, k);
                    for (int s = 0; s < 3; ++s)
                    {
                        corner[order[s]] = 1;
                        cell.indices[s + 1] = index(i + corner[0], j + corner[1], k + corner[2]);
                    }
                    const Vector3f* p = data.m_Positions.data();
                    cell.matrix = MakeInnerCellMatrix(p[cell.indices[0]], p[cell.indices[1]], p[cell.indices[2]], p[cell.indices[3]]);
                    cells.push_back(cell);
                }
    LinkTetrahedronNeighbors(cells);
    // Cleared first so that rays from an earlier build don't survive the resize.
    data.m_Tetrahedralization.m_HullRays.clear();
    data.m_Tetrahedralization.m_HullRays.resize_initialized(data.m_Positions.size());
}
