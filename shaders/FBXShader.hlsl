// FBXShader.hlsl - skinned, headlit meshes for the 3-D view.
//
// Entry points: VS (vs_4_1), PS and PS_TEX (ps_4_1).
// Vertex: 64 bytes - POSITION, NORMAL, TEXCOORD, BONE (four indices stored
// as floats) and WEIGHT (their four weights).
// Matrices arrive transposed for HLSL's default column-major packing, so
// mul(row vector, matrix) transforms exactly as the program's row-vector
// maths does.

cbuffer SceneConstants : register(b0)
{
    float4x4 world;          // identity
    float4x4 worldViewProj;  // world x view x projection
    float4x4 nodeMatrix;     // moves the whole mesh with its node
    float4x4 bones[128];     // bone palette of the current frame
    float4   lightDir;       // headlight: the direction the light travels
    float4   viewDir;        // the direction the camera looks
    float4   color;          // material colour, alpha = opacity
    float4   ambient;        // rgb: ambient level (already scaled)
    float4   specular;       // rgb: specular strength
    float4   diffuse;        // x: diffuse factor
    float4   emissive;       // x: emissive factor
    float4   power;          // x: specular exponent
};

Texture2D    materialTexture : register(t0);
SamplerState materialSampler : register(s0);

struct VS_INPUT
{
    float3 position : POSITION;
    float3 normal   : NORMAL;
    float2 texcoord : TEXCOORD;
    float4 bone     : BONE;
    float4 weight   : WEIGHT;
};

struct PS_INPUT
{
    float4 position : SV_POSITION;
    float3 normal   : NORMAL;     // world-space surface normal
    float2 texcoord : TEXCOORD;
};

PS_INPUT VS(VS_INPUT input)
{
    float4 position = float4(input.position, 1.0);
    float4 normal = float4(input.normal, 0.0);

    // Linear blend skinning over the four influences. An index past the
    // palette contributes nothing rather than reading outside it.
    float4 skinnedPosition = float4(0.0, 0.0, 0.0, 0.0);
    float4 skinnedNormal = float4(0.0, 0.0, 0.0, 0.0);
    [unroll]
    for (int i = 0; i < 4; ++i)
    {
        uint index = (uint)input.bone[i];
        if (index < 128)
        {
            skinnedPosition += input.weight[i] * mul(position, bones[index]);
            skinnedNormal += input.weight[i] * mul(normal, bones[index]);
        }
    }

    // Then the node's own movement, then the camera.
    float4 placed = mul(skinnedPosition, nodeMatrix);
    float4 placedNormal = mul(mul(skinnedNormal, nodeMatrix), world);

    PS_INPUT output;
    output.position = mul(placed, worldViewProj);
    output.normal = placedNormal.xyz;
    output.texcoord = input.texcoord;
    return output;
}

// Headlight shading: ambient, Lambert diffuse, emissive, and a Blinn-Phong
// highlight, all tinted by the material colour except the highlight. Alpha
// is the material's opacity.
float4 Shade(PS_INPUT input)
{
    // The stored normals follow the file's corner order, which the import
    // reverses so that front faces run clockwise on screen: the normal of a
    // face the viewer sees points away from the viewer. Turn it round so it
    // faces the side that is lit.
    float3 n = -input.normal;
    float len = length(n);
    n = len > 0.0 ? n / len : float3(0.0, 0.0, 0.0);

    float3 toLight = -lightDir.xyz;
    float3 toEye = -viewDir.xyz;
    float lambert = saturate(dot(n, toLight));

    float3 halfway = normalize(toLight + toEye);
    // pow(0, p) is undefined for p <= 0; a tiny base keeps it defined.
    float highlight = lambert > 0.0 ? pow(max(saturate(dot(n, halfway)), 1e-6), power.x) : 0.0;

    float3 rgb = color.rgb * (ambient.rgb + diffuse.x * lambert + emissive.x)
               + specular.rgb * highlight;
    return float4(saturate(rgb), color.a);
}

float4 PS(PS_INPUT input) : SV_TARGET
{
    return Shade(input);
}

float4 PS_TEX(PS_INPUT input) : SV_TARGET
{
    return Shade(input) * materialTexture.Sample(materialSampler, input.texcoord);
}
