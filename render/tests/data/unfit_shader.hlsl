// A shader file whose vertex shader wants a COLOR input, which the
// program's vertex layout does not have.
cbuffer SceneConstants : register(b0) { float4x4 world; };
float4 VS(float3 position : POSITION, float4 tint : COLOR) : SV_Position { return mul(float4(position, 1.0), world) * tint; }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
float4 PS_TEX() : SV_Target { return float4(1, 1, 1, 1); }
